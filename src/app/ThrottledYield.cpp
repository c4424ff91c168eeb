#include "app/ThrottledYield.h"

#include <QCoreApplication>

ThrottledYield::ThrottledYield(int intervalMs)
    : m_intervalMs(intervalMs)
{
}

void ThrottledYield::operator()()
{
    // The first call always processes events; later ones only once the interval has passed.
    if (m_sinceLast.isValid() && m_sinceLast.elapsed() < m_intervalMs)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sinceLast.restart();
}
