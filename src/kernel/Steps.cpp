/*
 * Builds an operation's location text: the fixed prefix, then the module and operation, then a
 * space.
 */
#include "kernel/Steps.h"

QString locationText(QStringView moduleAndOperation)
{
    QString text = QStringLiteral("in Halvex2021/08/31.");
    text.append(moduleAndOperation);
    text.append(QLatin1Char(' '));
    return text;
}
