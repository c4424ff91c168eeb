#include "regex/JitFaults.h"

#include "regex/CallDependence.h"
#include "regex/PatternText.h"

#include <algorithm>
#include <QString>
#include <vector>

namespace {
// Lengths in code units; a length that may grow without end is this or more.
constexpr qint64 kUnbounded = qint64(1) << 40;

qint64 lengthSum(qint64 a, qint64 b)
{
    return std::min(a + b, kUnbounded);
}

qint64 lengthTimes(qint64 a, qint64 times)
{
    return a == 0 || times == 0
               ? 0
               : (a >= kUnbounded || times >= kUnbounded ? kUnbounded : std::min(a * times, kUnbounded));
}

// The shortest and longest text an item may match.
struct Span {
    qint64 min = 0;
    qint64 max = 0;
};
constexpr Span kUnknown{0, kUnbounded};

struct Group {
    bool capturing = false;
    bool atomic = false;
    bool zeroWidth = false;         // a look-around: what it matches adds nothing to the match
    bool unknownSpan = false;       // a condition: its span is not read
    bool holdsCapture = false;      // a capturing group inside it
    bool holdsLazy = false;         // a lazy quantifier inside it
    bool holdsUnbounded = false;    // an unbounded quantifier inside it
    bool holdsAlternatives = false; // a | inside it
    Span alternative;               // the alternative being read
    Span whole{kUnbounded, 0};      // over the alternatives read
    qint64 longestEarlier = -1;     // the longest an earlier alternative may be; -1 before the second
    bool shorterLater = false;      // a later alternative may match less than an earlier one
};

struct Quantifier {
    qsizetype end = 0; // after the quantifier; where it started when there is none
    qint64 min = 1;
    qint64 max = 1;
    bool lazy = false;
    bool possessive = false;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

qint64 numberAt(QStringView pattern, qsizetype from, qsizetype to)
{
    qint64 value = 0;
    for (qsizetype i = from; i < to; ++i)
        value = std::min(value * 10 + (pattern[i].unicode() - '0'), kUnbounded);
    return value;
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
        found.min = pattern[i] == QLatin1Char('+') ? 1 : 0;
        found.max = pattern[i] == QLatin1Char('?') ? 1 : kUnbounded;
        ++i;
    } else if (pattern[i] == QLatin1Char('{')) {
        qsizetype j = i + 1;
        while (j < n && isDigit(pattern[j]))
            ++j;
        if (j == i + 1)
            return found; // a literal brace
        found.min = numberAt(pattern, i + 1, j);
        found.max = found.min;
        if (j < n && pattern[j] == QLatin1Char(',')) {
            const qsizetype upper = ++j;
            while (j < n && isDigit(pattern[j]))
                ++j;
            found.max = j == upper ? kUnbounded : numberAt(pattern, upper, j);
        }
        if (j >= n || pattern[j] != QLatin1Char('}'))
            return Quantifier{from};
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

// The escape at from (a backslash): where it ends and what it may match.
std::pair<qsizetype, Span> escapeAt(QStringView pattern, qsizetype from)
{
    const qsizetype n = pattern.size();
    if (from + 1 >= n)
        return {n, {1, 1}};
    const QChar c = pattern[from + 1];
    qsizetype end = from + 2;
    const auto braced = [&](QChar open, QChar close) {
        if (end < n && pattern[end] == open) {
            const qsizetype at = pattern.indexOf(close, end);
            end = at < 0 ? n : at + 1;
        }
    };
    switch (c.unicode()) {
    case 'Q': {
        end = quoteEnd(pattern, from + 2);
        const qint64 quoted =
            end - (from + 2) - (pattern.sliced(from + 2, end - from - 2).endsWith(QLatin1String("\\E")) ? 2 : 0);
        return {end, {quoted, quoted}};
    }
    case 'E':
        return {end, {0, 0}};
    case 'b':
    case 'B':
    case 'A':
    case 'z':
    case 'Z':
    case 'G':
    case 'K':
        return {end, {0, 0}};
    case 'c':
        return {std::min(from + 3, n), {1, 1}};
    case 'x':
        if (end < n && pattern[end] == QLatin1Char('{')) {
            braced(QLatin1Char('{'), QLatin1Char('}'));
        } else {
            for (int k = 0; k < 2 && end < n && isHexDigit(pattern[end]); ++k)
                ++end;
        }
        return {end, {1, 1}};
    case 'o':
    case 'p':
    case 'P':
    case 'N':
        braced(QLatin1Char('{'), QLatin1Char('}'));
        return {end, {1, 1}};
    case 'R':
        return {end, {1, 2}};
    case 'X':
        return {end, {1, kUnbounded}};
    case 'g':
    case 'k':
        braced(QLatin1Char('{'), QLatin1Char('}'));
        braced(QLatin1Char('<'), QLatin1Char('>'));
        braced(QLatin1Char('\''), QLatin1Char('\''));
        while (end < n &&
               (isDigit(pattern[end]) || pattern[end] == QLatin1Char('-') || pattern[end] == QLatin1Char('+')))
            ++end;
        return {end, kUnknown};
    default:
        if (isDigit(c)) {
            // A back-reference or an octal code: either way read whole, of a length not known.
            while (end < n && isDigit(pattern[end]))
                ++end;
            return {end, kUnknown};
        }
        return {end, {1, 1}};
    }
}

// The group that opens at from (a bracket), and where its content starts; none for what only looks like one: an
// option setting ((?i)), a comment, a call ((?1), (?&name), (?R)), a callout or a verb, which end at the next
// closing bracket (end is then after it) and match nothing but a call.
struct Opening {
    bool group = false;
    Group kind;
    qsizetype end = 0;
    Span span; // what a non-group matches
};

Opening openingAt(QStringView pattern, qsizetype from)
{
    const qsizetype n = pattern.size();
    const auto startsWith = [&](const char* text) { return pattern.sliced(from).startsWith(QLatin1String(text)); };
    const auto toClose = [&](Span span) {
        const qsizetype close = pattern.indexOf(QLatin1Char(')'), from);
        return Opening{false, {}, close < 0 ? n : close + 1, span};
    };
    const auto group = [](bool capturing, bool atomic, bool zeroWidth, qsizetype end) {
        Group kind;
        kind.capturing = capturing;
        kind.atomic = atomic;
        kind.zeroWidth = zeroWidth;
        return Opening{true, kind, end, {}};
    };
    if (startsWith("(*")) {
        // (*name: ...) in lower case is a group (look-around, atomic, script run); in upper case a verb.
        qsizetype i = from + 2;
        while (i < n && pattern[i].unicode() < 0x80 && (pattern[i].isLower() || pattern[i] == QLatin1Char('_')))
            ++i;
        if (i == from + 2 || i >= n || pattern[i] != QLatin1Char(':'))
            return toClose({0, 0});
        const QStringView name = pattern.sliced(from + 2, i - from - 2);
        const bool lookAround = name.contains(QLatin1String("look")) || name == QLatin1String("pla") ||
                                name == QLatin1String("plb") || name == QLatin1String("nla") ||
                                name == QLatin1String("nlb") || name == QLatin1String("napla") ||
                                name == QLatin1String("naplb");
        return group(false, name.contains(QLatin1String("atomic")) || name == QLatin1String("asr"), lookAround, i + 1);
    }
    if (!startsWith("(?"))
        return group(true, false, false, from + 1);
    if (from + 2 >= n)
        return toClose({0, 0});
    const QChar c = pattern[from + 2];
    if (c == QLatin1Char('>'))
        return group(false, true, false, from + 3);
    if (c == QLatin1Char(':') || c == QLatin1Char('|'))
        return group(false, false, false, from + 3);
    if (c == QLatin1Char('=') || c == QLatin1Char('!') || c == QLatin1Char('*'))
        return group(false, false, true, from + 3);
    if (c == QLatin1Char('(')) {
        Opening condition = group(false, false, false, from + 2);
        condition.kind.unknownSpan = true;
        return condition;
    }
    if (c == QLatin1Char('<') && from + 3 < n &&
        (pattern[from + 3] == QLatin1Char('=') || pattern[from + 3] == QLatin1Char('!') ||
         pattern[from + 3] == QLatin1Char('*')))
        return group(false, false, true, from + 4);
    if (c == QLatin1Char('<') || c == QLatin1Char('\'') || startsWith("(?P<"))
        return group(true, false, false, from + 3);
    if (c == QLatin1Char('#'))
        return toClose({0, 0});
    if (c == QLatin1Char('C') || c == QLatin1Char('R') || c == QLatin1Char('&') || c == QLatin1Char('+') ||
        c == QLatin1Char('-') || isDigit(c) || startsWith("(?P>") || startsWith("(?P="))
        return toClose(kUnknown);
    // Options: (?i) sets them for what follows, (?i: ...) is a group.
    qsizetype i = from + 2;
    while (i < n && pattern[i] != QLatin1Char(')') && pattern[i] != QLatin1Char(':'))
        ++i;
    if (i < n && pattern[i] == QLatin1Char(':'))
        return group(false, false, false, i + 1);
    return Opening{false, {}, i < n ? i + 1 : n, {0, 0}};
}

// Ends the alternative being read in group.
void endAlternative(Group& group)
{
    if (group.longestEarlier > group.alternative.min)
        group.shorterLater = true;
    group.longestEarlier = std::max(group.longestEarlier, group.alternative.max);
    group.whole.min = std::min(group.whole.min, group.alternative.min);
    group.whole.max = std::max(group.whole.max, group.alternative.max);
    group.alternative = {};
}
} // namespace

JitFaults jitFaults(QStringView pattern)
{
    // In extended mode a # starts a comment to the end of the line and white space may stand between an item and
    // its quantifier: the reading does not follow that.
    if (maySetOption(pattern, QLatin1Char('x')))
        return {true, true, true};
    const bool ungreedy = maySetOption(pattern, QLatin1Char('U'));
    JitFaults found;
    // A group whose later alternative may match less than an earlier one has been read: an iterator after it may
    // be tried again from an earlier place in the same try.
    bool shorterLaterRead = false;
    std::vector<Group> groups(1); // the pattern itself at the bottom
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    // Adds an item of the given span, with the quantifier that follows it, to the alternative being read.
    const auto addItem = [&](Span span, qsizetype itemEnd) {
        const Quantifier quantifier = quantifierAt(pattern, itemEnd, ungreedy);
        Group& current = groups.back();
        current.alternative.min = lengthSum(current.alternative.min, lengthTimes(span.min, quantifier.min));
        current.alternative.max = lengthSum(current.alternative.max, lengthTimes(span.max, quantifier.max));
        if (quantifier.lazy)
            current.holdsLazy = true;
        if (quantifier.max >= kUnbounded)
            current.holdsUnbounded = true;
        if (shorterLaterRead && quantifier.max >= kUnbounded)
            found.skippedStarts = true;
        return quantifier;
    };
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('(')) {
            if (pattern.sliced(i).startsWith(QLatin1String("(?P=")))
                found.backReference = true;
            const Opening opening = openingAt(pattern, i);
            if (opening.group) {
                groups.push_back(opening.kind);
                i = opening.end;
            } else {
                i = addItem(opening.span, opening.end).end;
            }
            continue;
        }
        if (c == QLatin1Char('|')) {
            groups.back().holdsAlternatives = true;
            endAlternative(groups.back());
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (groups.size() < 2) {
                ++i;
                continue;
            }
            Group closed = groups.back();
            groups.pop_back();
            endAlternative(closed);
            if (closed.shorterLater)
                shorterLaterRead = true;
            const Span span = closed.zeroWidth ? Span{0, 0} : closed.unknownSpan ? kUnknown : closed.whole;
            const Quantifier quantifier = addItem(span, i + 1);
            if (quantifier.possessive && (closed.capturing || closed.holdsCapture))
                found.staleCaptures = true;
            // An iterator failed at once inside an atomic group lets a later alternative match in its place.
            if ((closed.atomic || quantifier.possessive) &&
                (closed.holdsLazy || (closed.holdsUnbounded && closed.holdsAlternatives)))
                found.skippedStarts = true;
            Group& outer = groups.back();
            outer.holdsCapture = outer.holdsCapture || closed.capturing || closed.holdsCapture;
            outer.holdsLazy = outer.holdsLazy || closed.holdsLazy;
            outer.holdsUnbounded = outer.holdsUnbounded || closed.holdsUnbounded;
            outer.holdsAlternatives = outer.holdsAlternatives || closed.holdsAlternatives;
            i = quantifier.end;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n &&
                (isDigit(pattern[i + 1]) || pattern[i + 1] == QLatin1Char('g') || pattern[i + 1] == QLatin1Char('k')))
                found.backReference = true;
            const auto [end, span] = escapeAt(pattern, i);
            i = addItem(span, end).end;
            continue;
        }
        if (c == QLatin1Char('[')) {
            i = addItem({1, 1}, classEnd(pattern, i)).end;
            continue;
        }
        const bool zeroWidth = c == QLatin1Char('^') || c == QLatin1Char('$');
        i = addItem(zeroWidth ? Span{0, 0} : Span{1, 1}, i + 1).end;
    }
    return found;
}
