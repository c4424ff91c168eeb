/*
 * Joins the description, location and line into the box text; the location must carry its own
 * trailing space before "at line".
 */
#include "kernel/ErrorReport.h"

QString errorReportText(const QString& description, const QString& location, int line, const QString& supportAddress)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") + supportAddress;
}
