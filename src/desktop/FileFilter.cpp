/*
 * Converts "Description|patterns|" pairs into Qt's name filter string, with one "Description
 * (patterns)" entry for each pair, joined by ";;".
 */
#include "desktop/FileFilter.h"

#include <QStringList>

QString toQtFileFilter(const QString& filter)
{
    const QStringList pieces = filter.split(u'|');
    QStringList entries;
    // The loop steps over whole pairs only, so a trailing empty piece is skipped. Example:
    // "Text|*.txt;*.*|" splits into three pieces and gives the single entry "Text (*.txt *)".
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString description = pieces[i];
        QStringList patterns = pieces[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        // Qt reads the patterns from the parentheses of the description.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0)
            description.truncate(open);
        entries << description.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}
