/*
 * Reads a pattern's text as PCRE2 does to find where quoted text and classes end. classEnd() uses
 * classMembersStart() to step past the class's opening, then quoteEnd() for any \Q inside it.
 */
#include "regex/PatternText.h"

#include <QString>

qsizetype quoteEnd(QStringView pattern, qsizetype from)
{
    const qsizetype end = pattern.indexOf(QLatin1String("\\E"), from);
    // Without \E the quote runs to the pattern's end; otherwise it ends past both units of \E.
    return end < 0 ? pattern.size() : end + 2;
}

qsizetype classMembersStart(QStringView pattern, qsizetype from, bool* negated)
{
    bool negation = false;
    qsizetype i = from + 1;
    while (i < pattern.size()) {
        const QStringView rest = pattern.sliced(i);
        if (rest.startsWith(QLatin1String("\\E"))) {
            i += 2;
        } else if (rest.startsWith(QLatin1String("\\Q\\E"))) {
            i += 4;
        } else if (!negation && rest.startsWith(QLatin1Char('^'))) {
            negation = true;
            ++i;
        } else {
            break;
        }
    }
    if (negated)
        *negated = negation;
    return i;
}

qsizetype classEnd(QStringView pattern, qsizetype from)
{
    qsizetype i = classMembersStart(pattern, from);
    // Example: "[]a]" from 0: members start at 1, that ] is skipped, and the second ] gives 4.
    if (i < pattern.size() && pattern[i] == QLatin1Char(']'))
        ++i;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == QLatin1Char(']'))
            return i + 1;
        if (c == QLatin1Char('\\')) {
            // \Q skips its quoted text; any other escape skips two units.
            i = i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('Q') ? quoteEnd(pattern, i + 2) : i + 2;
        } else if (c == QLatin1Char('[') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == QLatin1Char(':') || pattern[i + 1] == QLatin1Char('.') ||
                    pattern[i + 1] == QLatin1Char('='))) {
            const qsizetype close = pattern.indexOf(QString(pattern[i + 1]) + QLatin1Char(']'), i + 2);
            // An unclosed [: is read as a plain [.
            i = close < 0 ? i + 1 : close + 2;
        } else {
            ++i;
        }
    }
    // An unclosed class runs to the pattern's end.
    return pattern.size();
}
