#include "regex/LineLiteral.h"

#include <vector>

namespace {
constexpr char16_t kLineFeed = u'\n';

bool isPunctuation(char16_t c)
{
    return c > 0x20 && c < 0x7F && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z');
}

// How often a punctuation mark shows in ordinary text, roughly: the rarest one a pattern requires is the best
// to look for.
int commonness(char16_t c)
{
    switch (c) {
    case u'.':
    case u',':
        return 3;
    case u'-':
    case u'\'':
    case u'"':
        return 2;
    default:
        return 1;
    }
}

class PatternReader {
public:
    PatternReader(QStringView pattern, bool dotTakesLineFeed)
        : m_pattern(pattern)
        , m_dotTakesLineFeed(dotTakesLineFeed)
    {
    }

    std::optional<char16_t> read()
    {
        while (m_at < m_pattern.size()) {
            const qsizetype itemStart = m_at;
            std::optional<char16_t> literal;
            if (!readItem(literal))
                return std::nullopt;
            // The item's quantifier: one that allows none makes its literal optional.
            bool required = true;
            if (m_at < m_pattern.size()) {
                const char16_t q = m_pattern[m_at].unicode();
                if (q == u'?' || q == u'*' || q == u'+' || q == u'{') {
                    if (itemStart == m_at || !readQuantifier(required))
                        return std::nullopt;
                }
            }
            if (literal && required && m_depth == 0)
                m_required.push_back(*literal);
        }
        if (m_depth != 0 || m_topLevelAlternation)
            return std::nullopt;
        std::optional<char16_t> best;
        for (char16_t c : m_required)
            if (isPunctuation(c) && (!best || commonness(c) < commonness(*best)))
                best = c;
        return best;
    }

private:
    // One item: a character, an escape, a class, ., an anchor, or a group's opening or closing bracket, or |.
    // literal: the character the item matches, when it is one punctuation mark (a required unit candidate).
    bool readItem(std::optional<char16_t>& literal)
    {
        const char16_t c = m_pattern[m_at++].unicode();
        switch (c) {
        case u'\\':
            return readEscape(literal);
        case u'[':
            return readClass();
        case u'.':
            return !m_dotTakesLineFeed;
        case u'^':
            return true;
        case u'$': // may match before a final line feed, which a line of its own would not show
            return false;
        case u'|':
            if (m_depth == 0)
                m_topLevelAlternation = true;
            return true;
        case u'(':
            return readGroupStart();
        case u')':
            if (m_depth == 0)
                return false;
            --m_depth;
            return true;
        case u'?':
        case u'*':
        case u'+':
        case u'{':
            return false; // a quantifier with nothing before it
        case kLineFeed:
            return false;
        default:
            if (isSurrogate(c))
                return false;
            if (isPunctuation(c))
                literal = c;
            return true;
        }
    }

    static bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

    // The character of \t, \f, \a, \e or \r, or -1 for another escape letter.
    static int controlEscape(char16_t letter)
    {
        switch (letter) {
        case u't':
            return 0x09;
        case u'f':
            return 0x0C;
        case u'a':
            return 0x07;
        case u'e':
            return 0x1B;
        case u'r':
            return 0x0D;
        default:
            return -1;
        }
    }

    // After a backslash outside a class.
    bool readEscape(std::optional<char16_t>& literal)
    {
        if (m_at >= m_pattern.size())
            return false;
        const char16_t c = m_pattern[m_at++].unicode();
        switch (c) {
        case u'd': // digits, word characters, horizontal space: never a line feed
        case u'w':
        case u'h':
        case u'b': // assertions
        case u'B':
        case u't':
        case u'f':
        case u'a':
        case u'e':
        case u'r':
            return true;
        case u'N': // any character but a newline, unless \N{U+...} names one
            return m_at >= m_pattern.size() || m_pattern[m_at] != QLatin1Char('{') ? !m_dotTakesLineFeed : false;
        default:
            // An escaped punctuation mark is that mark; letters and digits are classes, assertions, references
            // or code points this reader leaves alone.
            if (isPunctuation(c)) {
                literal = c;
                return true;
            }
            return false;
        }
    }

    // After [: a class that lists characters and ranges of them, none of which can be a line feed.
    bool readClass()
    {
        if (m_at < m_pattern.size() && m_pattern[m_at] == QLatin1Char('^'))
            return false;
        bool first = true;
        int previous = -1; // a literal that may start a range, or -1
        while (m_at < m_pattern.size()) {
            char16_t c = m_pattern[m_at++].unicode();
            if (c == u']' && !first)
                return true;
            first = false;
            if (c == u'[' || c == kLineFeed || isSurrogate(c))
                return false; // [:alpha:] and friends, which may include white space
            if (c == u'\\') {
                if (m_at >= m_pattern.size())
                    return false;
                const char16_t e = m_pattern[m_at++].unicode();
                if (e == u'd' || e == u'w' || e == u'h') {
                    previous = -1;
                    continue;
                }
                // A character written as an escape may start a range ([\t-\r] holds the line feed).
                if (const int control = controlEscape(e); control >= 0)
                    c = static_cast<char16_t>(control);
                else if (isPunctuation(e))
                    c = e;
                else
                    return false;
            } else if (c == u'-' && previous >= 0 && m_at < m_pattern.size() && m_pattern[m_at] != QLatin1Char(']')) {
                // A range: both ends literal characters, the line feed not between them.
                const char16_t high = m_pattern[m_at++].unicode();
                if (high == u'\\' || high == u'[' || isSurrogate(high))
                    return false;
                if (previous <= kLineFeed && kLineFeed <= high)
                    return false;
                previous = -1;
                continue;
            }
            previous = c;
        }
        return false; // unclosed
    }

    // After (: a plain, capturing, named or atomic group; look-around, options, comments, conditions, calls,
    // branch resets and verbs are left alone.
    bool readGroupStart()
    {
        if (m_at < m_pattern.size() && m_pattern[m_at] == QLatin1Char('*'))
            return false;
        if (m_at < m_pattern.size() && m_pattern[m_at] == QLatin1Char('?')) {
            ++m_at;
            if (m_at >= m_pattern.size())
                return false;
            const char16_t kind = m_pattern[m_at++].unicode();
            if (kind == u':' || kind == u'>') {
                // plain or atomic
            } else if (kind == u'<' || kind == u'\'' || kind == u'P') {
                if (kind == u'P' && (m_at >= m_pattern.size() || m_pattern[m_at++] != QLatin1Char('<')))
                    return false;
                const char16_t close = kind == u'\'' ? u'\'' : u'>';
                // A name: letters, digits and underscores (not = or !, which would make it a look-behind).
                qsizetype length = 0;
                while (m_at < m_pattern.size() && m_pattern[m_at] != QChar(close)) {
                    const char16_t n = m_pattern[m_at++].unicode();
                    if (!(n == u'_' || (n >= u'0' && n <= u'9') || (n >= u'a' && n <= u'z') ||
                          (n >= u'A' && n <= u'Z')))
                        return false;
                    ++length;
                }
                if (m_at >= m_pattern.size() || length == 0)
                    return false;
                ++m_at;
            } else {
                return false;
            }
        }
        ++m_depth;
        return true;
    }

    // At ?, *, + or {: a quantifier, with its lazy or possessive mark. required: whether it asks for one at
    // least.
    bool readQuantifier(bool& required)
    {
        const char16_t q = m_pattern[m_at++].unicode();
        if (q == u'?' || q == u'*') {
            required = false;
        } else if (q == u'{') {
            // {n}, {n,} or {n,m}; anything else is left alone (PCRE2 would read some of it as literal text).
            qsizetype digits = 0;
            bool zero = true;
            while (m_at < m_pattern.size() && m_pattern[m_at].isDigit() && m_pattern[m_at].unicode() < 0x80) {
                zero = zero && m_pattern[m_at] == QLatin1Char('0');
                ++m_at;
                ++digits;
            }
            if (digits == 0 || m_at >= m_pattern.size())
                return false;
            if (m_pattern[m_at] == QLatin1Char(',')) {
                ++m_at;
                while (m_at < m_pattern.size() && m_pattern[m_at].isDigit() && m_pattern[m_at].unicode() < 0x80)
                    ++m_at;
            }
            if (m_at >= m_pattern.size() || m_pattern[m_at] != QLatin1Char('}'))
                return false;
            ++m_at;
            required = !zero;
        }
        if (m_at < m_pattern.size() && (m_pattern[m_at] == QLatin1Char('?') || m_pattern[m_at] == QLatin1Char('+')))
            ++m_at;
        // A second quantifier straight after is something this reader does not know.
        if (m_at < m_pattern.size()) {
            const char16_t next = m_pattern[m_at].unicode();
            if (next == u'?' || next == u'*' || next == u'+' || next == u'{')
                return false;
        }
        return true;
    }

    QStringView m_pattern;
    bool m_dotTakesLineFeed;
    qsizetype m_at = 0;
    int m_depth = 0;
    bool m_topLevelAlternation = false;
    std::vector<char16_t> m_required;
};
} // namespace

std::optional<char16_t> lineLiteral(QStringView pattern, bool dotTakesLineFeed)
{
    return PatternReader(pattern, dotTakesLineFeed).read();
}
