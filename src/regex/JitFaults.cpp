#include "regex/JitFaults.h"

#include "regex/CallDependence.h"
#include "regex/PatternText.h"

#include <QString>
#include <vector>

namespace {
struct Group {
    bool capturing = false;
    bool atomic = false;
    bool holdsCapture = false; // a capturing group inside it
    bool holdsLazy = false;    // a lazy quantifier inside it
};

struct Quantifier {
    qsizetype end = 0; // after the quantifier; where it started when there is none
    bool lazy = false;
    bool possessive = false;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The quantifier at from, if any: *, +, ?, {n}, {n,} or {n,m}, then ? (lazy) or + (possessive). A pattern that may
// make every quantifier lazy ((?U)) has every one read as lazy.
Quantifier quantifierAt(QStringView pattern, qsizetype from, bool ungreedy)
{
    const qsizetype n = pattern.size();
    Quantifier found{from};
    qsizetype i = from;
    if (i >= n)
        return found;
    if (pattern[i] == QLatin1Char('*') || pattern[i] == QLatin1Char('+') || pattern[i] == QLatin1Char('?')) {
        ++i;
    } else if (pattern[i] == QLatin1Char('{')) {
        qsizetype j = i + 1;
        while (j < n && isDigit(pattern[j]))
            ++j;
        if (j == i + 1)
            return found; // a literal brace
        if (j < n && pattern[j] == QLatin1Char(',')) {
            ++j;
            while (j < n && isDigit(pattern[j]))
                ++j;
        }
        if (j >= n || pattern[j] != QLatin1Char('}'))
            return found;
        i = j + 1;
    } else {
        return found;
    }
    found.lazy = ungreedy;
    if (i < n && pattern[i] == QLatin1Char('?')) {
        found.lazy = true;
        ++i;
    } else if (i < n && pattern[i] == QLatin1Char('+')) {
        found.possessive = true;
        ++i;
    }
    found.end = i;
    return found;
}

// The group that opens at from (a bracket), and where its content starts; none for what only looks like one: an
// option setting ((?i)), a comment, a call ((?1), (?&name), (?R)), a callout or a verb, which end at the next
// closing bracket (end is then after it).
struct Opening {
    bool group = false;
    Group kind;
    qsizetype end = 0;
};

Opening openingAt(QStringView pattern, qsizetype from)
{
    const qsizetype n = pattern.size();
    const auto startsWith = [&](const char* text) { return pattern.sliced(from).startsWith(QLatin1String(text)); };
    const auto toClose = [&] {
        const qsizetype close = pattern.indexOf(QLatin1Char(')'), from);
        return Opening{false, {}, close < 0 ? n : close + 1};
    };
    if (startsWith("(*")) {
        // (*name: ...) in lower case is a group (look-around, atomic, script run); in upper case a verb.
        qsizetype i = from + 2;
        while (i < n && pattern[i].unicode() < 0x80 && (pattern[i].isLower() || pattern[i] == QLatin1Char('_')))
            ++i;
        if (i == from + 2 || i >= n || pattern[i] != QLatin1Char(':'))
            return toClose();
        const QStringView name = pattern.sliced(from + 2, i - from - 2);
        Group kind;
        kind.atomic = name.contains(QLatin1String("atomic")) || name == QLatin1String("asr");
        return {true, kind, i + 1};
    }
    if (!startsWith("(?"))
        return {true, Group{true}, from + 1};
    if (from + 2 >= n)
        return toClose();
    const QChar c = pattern[from + 2];
    if (c == QLatin1Char('>'))
        return {true, Group{false, true}, from + 3};
    if (c == QLatin1Char(':') || c == QLatin1Char('|') || c == QLatin1Char('=') || c == QLatin1Char('!') ||
        c == QLatin1Char('*') || c == QLatin1Char('('))
        return {true, Group{}, from + 3};
    if (c == QLatin1Char('<') && from + 3 < n &&
        (pattern[from + 3] == QLatin1Char('=') || pattern[from + 3] == QLatin1Char('!') ||
         pattern[from + 3] == QLatin1Char('*')))
        return {true, Group{}, from + 4};
    if (c == QLatin1Char('<') || c == QLatin1Char('\'') || startsWith("(?P<"))
        return {true, Group{true}, from + 3};
    if (c == QLatin1Char('#') || c == QLatin1Char('C') || c == QLatin1Char('R') || c == QLatin1Char('&') ||
        c == QLatin1Char('+') || c == QLatin1Char('-') || isDigit(c) || startsWith("(?P>") || startsWith("(?P="))
        return toClose();
    // Options: (?i) sets them for what follows, (?i: ...) is a group.
    qsizetype i = from + 2;
    while (i < n && pattern[i] != QLatin1Char(')') && pattern[i] != QLatin1Char(':'))
        ++i;
    if (i < n && pattern[i] == QLatin1Char(':'))
        return {true, Group{}, i + 1};
    return {false, {}, i < n ? i + 1 : n};
}
} // namespace

JitFaults jitFaults(QStringView pattern)
{
    // In extended mode a # starts a comment to the end of the line and white space may stand between an item and
    // its quantifier: the reading does not follow that.
    if (maySetOption(pattern, QLatin1Char('x')))
        return {true, true};
    const bool ungreedy = maySetOption(pattern, QLatin1Char('U'));
    JitFaults found;
    std::vector<Group> groups(1); // the pattern itself at the bottom
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        qsizetype itemEnd = i + 1;
        if (c == QLatin1Char('(')) {
            const Opening opening = openingAt(pattern, i);
            if (opening.group)
                groups.push_back(opening.kind);
            i = opening.end;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (groups.size() < 2) {
                ++i;
                continue;
            }
            const Group closed = groups.back();
            groups.pop_back();
            Group& outer = groups.back();
            const Quantifier quantifier = quantifierAt(pattern, i + 1, ungreedy);
            if (quantifier.possessive && (closed.capturing || closed.holdsCapture))
                found.staleCaptures = true;
            if ((closed.atomic || quantifier.possessive) && closed.holdsLazy)
                found.skippedStarts = true;
            outer.holdsCapture = outer.holdsCapture || closed.capturing || closed.holdsCapture;
            outer.holdsLazy = outer.holdsLazy || closed.holdsLazy || quantifier.lazy;
            i = quantifier.end;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar escaped = pattern[i + 1];
            if (escaped == QLatin1Char('Q')) {
                i = quoteEnd(pattern, i + 2);
                continue;
            }
            itemEnd = escaped == QLatin1Char('c') && i + 2 < n ? i + 3 : i + 2;
        } else if (c == QLatin1Char('[')) {
            itemEnd = classEnd(pattern, i);
        }
        const Quantifier quantifier = quantifierAt(pattern, itemEnd, ungreedy);
        if (quantifier.lazy)
            groups.back().holdsLazy = true;
        i = quantifier.end;
    }
    return found;
}
