#include "app/ThrottledYield.h"

#include <QCoreApplication>

ThrottledYield::ThrottledYield(int intervalMs)
    : m_intervalMs(intervalMs)
{
    m_sinceLast.start();
}

void ThrottledYield::operator()()
{
    if (m_sinceLast.elapsed() < m_intervalMs)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sinceLast.restart();
}
