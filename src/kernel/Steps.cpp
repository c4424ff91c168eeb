#include "kernel/Steps.h"

QString locationText(const QString& moduleAndOperation)
{
    return QStringLiteral("in Halvex2021/08/31.") + moduleAndOperation + QLatin1Char(' ');
}
