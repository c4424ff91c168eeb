/*
 * Reads the pattern once, left to right, treating each escape, \Q...\E quote, character class and
 * (?#...) comment as one unit so that nothing inside them counts. It flags \G and the backtracking
 * verbs it meets and copies every unit into a rewritten text, with each \G as (?!). maySetOption
 * is a separate text scan for option letters.
 */
#include "regex/CallDependence.h"

#include "regex/PatternText.h"

bool maySetOption(QStringView pattern, QChar letter)
{
    // After each "(?", only the run of ASCII letters, '^' and '-' counts. For "(?im)" and 'm', 'i'
    // continues the run and 'm' returns true. A letter after '-', which turns the option off, also
    // counts.
    for (qsizetype at = pattern.indexOf(QLatin1String("(?")); at >= 0;
         at = pattern.indexOf(QLatin1String("(?"), at + 2)) {
        for (qsizetype i = at + 2; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (c == letter)
                return true;
            if (!(c.isLetter() && c.unicode() < 0x80) && c != QLatin1Char('^') && c != QLatin1Char('-'))
                break;
        }
    }
    return false;
}

CallDependence callDependence(QStringView pattern)
{
    CallDependence found;
    QString rewritten;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        qsizetype next = i + 1;
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar escaped = pattern[i + 1];
            if (escaped == QLatin1Char('G')) {
                found.startAssertion = true;
                rewritten += QLatin1String("(?!)");
                i += 2;
                continue;
            }
            if (escaped == QLatin1Char('Q'))
                next = quoteEnd(pattern, i + 2);
            else
                next = escaped == QLatin1Char('c') && i + 2 < n ? i + 3 : i + 2; // \c takes the character after it
        } else if (c == QLatin1Char('[')) {
            next = classEnd(pattern, i);
        } else if (pattern.sliced(i).startsWith(QLatin1String("(?#"))) {
            // An unclosed comment runs to the end of the pattern.
            const qsizetype close = pattern.indexOf(QLatin1Char(')'), i);
            next = close < 0 ? n : close + 1;
        } else if (pattern.sliced(i).startsWith(QLatin1String("(*"))) {
            qsizetype end = i + 2;
            // A verb's name is its leading ASCII letters and underscores, so "(*SKIP:name)" still
            // reads as SKIP; other verbs set nothing.
            while (end < n && pattern[end].unicode() < 0x80 &&
                   (pattern[end].isLetter() || pattern[end] == QLatin1Char('_')))
                ++end;
            const QStringView verb = pattern.sliced(i + 2, end - i - 2);
            if (verb == QLatin1String("COMMIT"))
                found.commits = true;
            else if (verb == QLatin1String("SKIP") || verb == QLatin1String("PRUNE") || verb == QLatin1String("THEN"))
                found.movesOn = true;
        }
        // Each unit is copied unchanged, so the rewritten text differs from the pattern only where
        // a \G was.
        rewritten += pattern.sliced(i, next - i);
        i = next;
    }
    // In extended mode (?x) a # starts a comment that runs to the end of the line, which this reading does not
    // follow: a bracket there would throw it off.
    if (found.startAssertion && !(pattern.contains(QLatin1Char('#')) && maySetOption(pattern, QLatin1Char('x'))))
        found.withoutStartAssertion = rewritten;
    return found;
}
