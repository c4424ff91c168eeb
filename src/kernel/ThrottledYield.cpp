#include "kernel/ThrottledYield.h"

#include <QCoreApplication>
#include <time.h>

namespace {
// The coarse monotonic clock reads in a few nanoseconds where the precise one takes about twenty; loops
// call the yield before every cell, and a few milliseconds of resolution is plenty for an 8 ms interval.
qint64 coarseMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
} // namespace

ThrottledYield::ThrottledYield(int intervalMs)
    : m_intervalMs(intervalMs)
{
}

void ThrottledYield::operator()()
{
    // The first call always processes events; later ones only once the interval has passed.
    if (m_lastMs >= 0 && coarseMilliseconds() - m_lastMs < m_intervalMs)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_lastMs = coarseMilliseconds();
}
