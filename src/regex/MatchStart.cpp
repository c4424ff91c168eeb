#include "regex/MatchStart.h"

#include "regex/CallDependence.h"
#include "regex/PatternText.h"

#include <memory>

namespace {
constexpr int kUnlimited = -1;
// More shapes than this cost more to test at every place than they spare: more are merged into one.
constexpr size_t kMostShapes = 4;
// Ways through a pattern's alternatives read before the reading gives up.
constexpr size_t kMostWays = 64;
// The places read at the start of a match: enough to tell most places apart.
constexpr size_t kLongestHead = 16;

UnitBuckets bucketRange(unsigned low, unsigned high)
{
    UnitBuckets set;
    for (unsigned b = low; b <= high && b < 256; ++b)
        set.set(b);
    return set;
}

UnitBuckets unitRange(char16_t low, char16_t high)
{
    return bucketRange(unitBucket(low), unitBucket(high));
}

// A unit set whose buckets hold only units of the set: buckets below 255 are single units.
UnitBuckets exactRange(char16_t low, char16_t high)
{
    return low >= 255 ? UnitBuckets() : bucketRange(low, std::min<unsigned>(high, 254));
}

const UnitBuckets kAscii = bucketRange(0, 0x7F);
const UnitBuckets kBeyondAscii = bucketRange(0x80, 0xFF);
const UnitBuckets kLetters = bucketRange('A', 'Z') | bucketRange('a', 'z');
const UnitBuckets kDigits = bucketRange('0', '9');
// The units \w matches in any mode, and those it may match in some (Unicode letters and digits).
const UnitBuckets kSureWord = kLetters | kDigits | bucketRange('_', '_');
const UnitBuckets kMaybeWord = kSureWord | kBeyondAscii;
const UnitBuckets kAsciiSpace = bucketRange(0x09, 0x0D) | bucketRange(' ', ' ');

// A character class's two readings: a superset of the units it matches and a subset (for negation).
struct Sets {
    UnitBuckets over;
    UnitBuckets under;
};

// An item of the pattern, with its quantifier.
struct Item;
using Sequence = std::vector<Item>;

struct Item {
    enum Kind {
        Unit,          // one code unit of a class
        Group,         // a group of alternatives
        WordBoundary,  // \b
        Start,         // ^
        TextStart,     // \A
        End,           // $, \z, \Z
        LookAhead,     // (?=...)
        LookBehind,    // (?<=...)
        NotLookBehind, // (?<!...)
        Ignored,       // takes no text and does not bound it: \B, \K, an option setting, a comment, (?!...)
        Unknown        // what this reading does not follow (back-references, \R, \X): nothing after it is read
    };
    Kind kind = Unit;
    Sets sets;
    std::vector<Sequence> alternatives;
    int min = 1;
    int max = 1;
};

class Parser {
public:
    Parser(QStringView pattern, bool caseless, bool unicode)
        : m_pattern(pattern)
        , m_caseless(caseless)
        , m_unicode(unicode)
    {
    }

    std::optional<std::vector<Sequence>> parse()
    {
        std::vector<Sequence> top = alternation();
        if (m_failed || m_at != m_pattern.size())
            return std::nullopt;
        return top;
    }

private:
    bool more() const { return m_at < m_pattern.size(); }
    char16_t peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead].unicode() : u'\0';
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }

    // Under caseless matching a letter matches its other case too, and some letters beyond ASCII (the Kelvin sign,
    // the long s) match ASCII ones: an ASCII letter is taken to match every unit beyond ASCII, and a unit beyond
    // ASCII every letter and every unit beyond ASCII.
    UnitBuckets folded(UnitBuckets set) const
    {
        if (!m_caseless)
            return set;
        const UnitBuckets upper = set & bucketRange('A', 'Z');
        const UnitBuckets lower = set & bucketRange('a', 'z');
        const bool beyond = (set & kBeyondAscii).any();
        if ((upper | lower).any())
            set |= (upper << 32) | (lower >> 32) | kBeyondAscii;
        if (beyond)
            set |= kLetters | kBeyondAscii;
        return set;
    }

    // Alternatives up to a closing bracket or the end.
    std::vector<Sequence> alternation()
    {
        std::vector<Sequence> alternatives(1);
        while (more() && !m_failed) {
            const char16_t c = peek();
            if (c == u')')
                break;
            if (c == u'|') {
                ++m_at;
                alternatives.emplace_back();
                continue;
            }
            if (!item(alternatives.back()))
                break;
        }
        return alternatives;
    }

    Item unit(UnitBuckets over, UnitBuckets under)
    {
        Item item;
        item.sets = {folded(over), under};
        return item;
    }

    Item literal(char16_t c) { return unit(unitRange(c, c), exactRange(c, c)); }

    static Item ofKind(Item::Kind kind)
    {
        Item item;
        item.kind = kind;
        return item;
    }

    // One item and its quantifier, added to sequence.
    bool item(Sequence& sequence)
    {
        const char16_t c = m_pattern[m_at++].unicode();
        switch (c) {
        case u'\\': {
            if (!more())
                return fail();
            if (peek() == u'Q') {
                // Quoted text: each unit an item of its own, the quantifier after \E applying to the last.
                ++m_at;
                const qsizetype end = m_pattern.indexOf(QLatin1String("\\E"), m_at);
                const qsizetype stop = end < 0 ? m_pattern.size() : end;
                for (; m_at < stop; ++m_at)
                    sequence.push_back(literal(m_pattern[m_at].unicode()));
                m_at = end < 0 ? stop : end + 2;
                if (sequence.empty() || sequence.back().kind != Item::Unit)
                    return true;
                return quantifier(sequence.back(), true);
            }
            Item item;
            if (!escape(item))
                return fail();
            sequence.push_back(std::move(item));
            break;
        }
        case u'[': {
            Item item;
            if (!characterClass(item))
                return fail();
            sequence.push_back(std::move(item));
            break;
        }
        case u'.':
            sequence.push_back(unit(UnitBuckets().set(), UnitBuckets()));
            break;
        case u'^':
            sequence.push_back(ofKind(Item::Start));
            break;
        case u'$':
            sequence.push_back(ofKind(Item::End));
            break;
        case u'(': {
            Item item;
            if (!group(item))
                return fail();
            sequence.push_back(std::move(item));
            break;
        }
        case u'?':
        case u'*':
        case u'+':
        case u'{':
            return fail(); // a quantifier with nothing before it, or a brace PCRE2 may read as text
        default:
            sequence.push_back(literal(c));
        }
        return quantifier(sequence.back(), sequence.back().kind != Item::Ignored);
    }

    // After a backslash outside a class.
    bool escape(Item& item)
    {
        const char16_t c = m_pattern[m_at++].unicode();
        Sets sets;
        if (shorthand(c, sets)) {
            // Not folded: a class of both cases already.
            item.sets = sets;
            return true;
        }
        switch (c) {
        case u'b':
            item = ofKind(Item::WordBoundary);
            return true;
        case u'B':
        case u'K':
        case u'E':
            item = ofKind(Item::Ignored);
            return true;
        case u'A':
            item = ofKind(Item::TextStart);
            return true;
        case u'z':
        case u'Z':
            item = ofKind(Item::End);
            return true;
        case u'N':
            if (peek() == u'{')
                return false;
            item = unit(UnitBuckets().set(), UnitBuckets());
            return true;
        case u'C':
            item = unit(UnitBuckets().set(), UnitBuckets());
            return true;
        case u'p':
        case u'P':
            // A Unicode property: any unit, as far as this reading goes.
            if (!skipPropertyName())
                return false;
            item = unit(UnitBuckets().set(), UnitBuckets());
            return true;
        case u'R':
        case u'X':
            item = ofKind(Item::Unknown);
            return true;
        case u'g':
        case u'k':
            if (!skipReferenceName())
                return false;
            item = ofKind(Item::Unknown);
            return true;
        default:
            break;
        }
        if (c >= u'1' && c <= u'9') {
            // A back-reference (or an octal escape): left alone.
            while (more() && peek() >= u'0' && peek() <= u'9')
                ++m_at;
            item = ofKind(Item::Unknown);
            return true;
        }
        std::optional<char16_t> character = escapedCharacter(c);
        if (!character)
            return false;
        item = literal(*character);
        return true;
    }

    bool skipPropertyName()
    {
        if (!more())
            return false;
        if (peek() != u'{') {
            ++m_at;
            return true;
        }
        const qsizetype close = m_pattern.indexOf(QLatin1Char('}'), m_at);
        if (close < 0)
            return false;
        m_at = close + 1;
        return true;
    }

    bool skipReferenceName()
    {
        if (!more())
            return false;
        const char16_t open = peek();
        const char16_t close = open == u'{' ? u'}' : open == u'<' ? u'>' : open == u'\'' ? u'\'' : u'\0';
        if (close != u'\0') {
            const qsizetype end = m_pattern.indexOf(QChar(close), m_at + 1);
            if (end < 0)
                return false;
            m_at = end + 1;
            return true;
        }
        if (peek() == u'+' || peek() == u'-')
            ++m_at;
        const qsizetype digits = m_at;
        while (more() && peek() >= u'0' && peek() <= u'9')
            ++m_at;
        return m_at > digits;
    }

    // \d, \w, \s, \h, \v and their negations: the units each may match in any mode (over) and surely matches
    // (under, ASCII only).
    bool shorthand(char16_t c, Sets& sets) const
    {
        UnitBuckets surely;
        UnitBuckets maybe;
        switch (c | 0x20) {
        case u'd':
            surely = kDigits;
            maybe = m_unicode ? kDigits | kBeyondAscii : kDigits;
            break;
        case u'w':
            surely = kSureWord;
            maybe = kMaybeWord;
            break;
        case u's':
            surely = kAsciiSpace;
            maybe = kAsciiSpace | kBeyondAscii;
            break;
        case u'h':
            surely = bucketRange(0x09, 0x09) | bucketRange(' ', ' ');
            maybe = surely | kBeyondAscii;
            break;
        case u'v':
            surely = bucketRange(0x0A, 0x0D);
            maybe = surely | kBeyondAscii;
            break;
        default:
            return false;
        }
        if (c >= u'a') {
            sets = {maybe, surely};
        } else {
            // The negation: what the class surely matches it surely does not, and back.
            sets = {~surely, kAscii & ~maybe};
        }
        return true;
    }

    // The character of an escape that stands for one: \t, \x41, \x{263a}, \., and so on.
    std::optional<char16_t> escapedCharacter(char16_t c)
    {
        switch (c) {
        case u't':
            return u'\t';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u'f':
            return u'\f';
        case u'e':
            return u'\x1b';
        case u'a':
            return u'\a';
        case u'x': {
            uint32_t value = 0;
            if (peek() == u'{') {
                const qsizetype close = m_pattern.indexOf(QLatin1Char('}'), m_at);
                if (close < 0 || close == m_at + 1)
                    return std::nullopt;
                for (qsizetype i = m_at + 1; i < close; ++i) {
                    const int digit = hexDigit(m_pattern[i].unicode());
                    if (digit < 0 || value > 0xFFF)
                        return std::nullopt;
                    value = value * 16 + static_cast<uint32_t>(digit);
                }
                m_at = close + 1;
            } else {
                for (int i = 0; i < 2 && hexDigit(peek()) >= 0; ++i)
                    value = value * 16 + static_cast<uint32_t>(hexDigit(m_pattern[m_at++].unicode()));
            }
            return static_cast<char16_t>(value);
        }
        default:
            // Other letters and digits are classes, assertions or escapes this reading leaves alone; any other
            // escaped character is itself.
            if (c < 0x80 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
                return std::nullopt;
            return c;
        }
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // After [. Members are read as PCRE2 reads them: a range's ends are characters, each written as itself, as an
    // escape or inside \Q...\E (so the last unit of quoted text may start a range and the first may end one), and a
    // - that nothing follows is itself; \E and an empty \Q\E leave everything as it was.
    bool characterClass(Item& item)
    {
        bool negated = false;
        m_at = classMembersStart(m_pattern, m_at - 1, &negated);
        Sets sets;
        bool first = true;
        int previous = -1;      // a character that may start a range, or -1
        bool rangeOpen = false; // a - after previous: the next character ends the range
        const auto member = [&](char16_t c) {
            if (rangeOpen) {
                rangeOpen = false;
                const auto low = static_cast<char16_t>(previous);
                previous = -1;
                if (c < low)
                    return false;
                sets.over |= unitRange(low, c);
                sets.under |= exactRange(low, c);
                return true;
            }
            sets.over |= unitRange(c, c);
            sets.under |= exactRange(c, c);
            previous = c;
            return true;
        };
        while (more()) {
            char16_t c = m_pattern[m_at++].unicode();
            if (c == u']' && !first) {
                if (rangeOpen) {
                    rangeOpen = false;
                    member(u'-');
                }
                // A negated class matches what its members surely do not match, and surely matches what they cannot.
                item = unit(sets.over, sets.under);
                if (negated)
                    item.sets = {~item.sets.under, ~item.sets.over};
                return true;
            }
            first = false;
            if (c == u'[' && (peek() == u':' || peek() == u'.' || peek() == u'='))
                return false; // POSIX classes and collating elements
            if (c == u'\\') {
                if (!more())
                    return false;
                const char16_t e = m_pattern[m_at++].unicode();
                Sets shorthandSets;
                if (shorthand(e, shorthandSets)) {
                    if (rangeOpen)
                        return false;
                    sets.over |= shorthandSets.over;
                    sets.under |= shorthandSets.under;
                    previous = -1;
                    continue;
                }
                if (e == u'Q') {
                    const qsizetype end = m_pattern.indexOf(QLatin1String("\\E"), m_at);
                    if (end < 0)
                        return false;
                    for (; m_at < end; ++m_at)
                        if (!member(m_pattern[m_at].unicode()))
                            return false;
                    m_at = end + 2;
                    continue;
                }
                if (e == u'E')
                    continue;
                if (e == u'p' || e == u'P') {
                    if (rangeOpen || !skipPropertyName())
                        return false;
                    sets.over.set();
                    previous = -1;
                    continue;
                }
                if (e == u'b') {
                    c = u'\b';
                } else {
                    const std::optional<char16_t> character = escapedCharacter(e);
                    if (!character)
                        return false;
                    c = *character;
                }
            } else if (c == u'-' && previous >= 0 && !rangeOpen) {
                rangeOpen = true;
                continue;
            }
            if (!member(c))
                return false;
        }
        return false; // unclosed
    }

    // After (.
    bool group(Item& item)
    {
        Item::Kind kind = Item::Group;
        if (peek() == u'*')
            return false; // verbs and their kin
        if (peek() == u'?') {
            ++m_at;
            const char16_t c = peek();
            if (c == u'#') {
                const qsizetype close = m_pattern.indexOf(QLatin1Char(')'), m_at);
                if (close < 0)
                    return false;
                m_at = close + 1;
                item = ofKind(Item::Ignored);
                return true;
            }
            if (c == u':' || c == u'>' || c == u'|') {
                ++m_at;
            } else if (c == u'=' || c == u'!') {
                ++m_at;
                kind = c == u'=' ? Item::LookAhead : Item::Ignored;
            } else if (c == u'<' && (peek(1) == u'=' || peek(1) == u'!')) {
                kind = peek(1) == u'=' ? Item::LookBehind : Item::NotLookBehind;
                m_at += 2;
            } else if (c == u'<' || c == u'\'' || (c == u'P' && peek(1) == u'<')) {
                // A named group.
                m_at += c == u'P' ? 2 : 1;
                const char16_t close = c == u'\'' ? u'\'' : u'>';
                const qsizetype start = m_at;
                while (more() && peek() != close) {
                    const char16_t n = peek();
                    if (!(n == u'_' || (n >= u'0' && n <= u'9') || (n >= u'a' && n <= u'z') ||
                          (n >= u'A' && n <= u'Z')))
                        return false;
                    ++m_at;
                }
                if (!more() || m_at == start)
                    return false;
                ++m_at;
            } else {
                // Option settings, (?i) or (?i:...); extended mode is left alone.
                const qsizetype start = m_at;
                while (more() && ((peek() >= u'a' && peek() <= u'z') || (peek() >= u'A' && peek() <= u'Z') ||
                                  peek() == u'-' || peek() == u'^'))
                    ++m_at;
                const QStringView letters = m_pattern.sliced(start, m_at - start);
                if (letters.contains(u'x') || !more() || letters.isEmpty())
                    return false;
                for (const QChar letter : letters)
                    if (!QStringView(u"imnsUJ-^").contains(letter))
                        return false;
                if (peek() == u')') {
                    ++m_at;
                    item = ofKind(Item::Ignored);
                    return true;
                }
                if (peek() != u':')
                    return false;
                ++m_at;
            }
        }
        item = ofKind(kind);
        item.alternatives = alternation();
        if (m_failed || !more() || peek() != u')')
            return false;
        ++m_at;
        return true;
    }

    // The quantifier after an item, if any. repeatable: whether it may take one.
    bool quantifier(Item& item, bool repeatable)
    {
        if (!more())
            return true;
        const char16_t q = peek();
        int min = 1;
        int max = 1;
        if (q == u'?') {
            min = 0;
        } else if (q == u'*') {
            min = 0;
            max = kUnlimited;
        } else if (q == u'+') {
            max = kUnlimited;
        } else if (q == u'{') {
            // {n}, {n,} or {n,m}; anything else is refused (PCRE2 would read some of it as text).
            qsizetype at = m_at + 1;
            const auto number = [&](int& value) {
                const qsizetype from = at;
                value = 0;
                while (at < m_pattern.size() && m_pattern[at] >= QLatin1Char('0') &&
                       m_pattern[at] <= QLatin1Char('9')) {
                    value = std::min(value * 10 + (m_pattern[at].unicode() - u'0'), 100000);
                    ++at;
                }
                return at > from;
            };
            if (!number(min))
                return fail();
            max = min;
            if (at < m_pattern.size() && m_pattern[at] == QLatin1Char(',')) {
                ++at;
                if (!number(max))
                    max = kUnlimited;
            }
            if (at >= m_pattern.size() || m_pattern[at] != QLatin1Char('}'))
                return fail();
            m_at = at;
        } else {
            return true;
        }
        ++m_at;
        if (!repeatable)
            return fail();
        if (more() && (peek() == u'?' || peek() == u'+'))
            ++m_at;
        if (more() && (peek() == u'?' || peek() == u'*' || peek() == u'+' || peek() == u'{'))
            return fail();
        item.min = min;
        item.max = max;
        return true;
    }

    QStringView m_pattern;
    bool m_caseless;
    bool m_unicode;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// The units each place of a group takes when all its alternatives are units of fixed counts, of one length.
std::optional<std::vector<UnitBuckets>> fixedPlaces(const std::vector<Sequence>& alternatives)
{
    std::optional<std::vector<UnitBuckets>> places;
    for (const Sequence& sequence : alternatives) {
        std::vector<UnitBuckets> mine;
        for (const Item& item : sequence) {
            if (item.kind == Item::Ignored)
                continue;
            if (item.kind != Item::Unit || item.min != item.max || item.min > 16)
                return std::nullopt;
            for (int i = 0; i < item.min; ++i)
                mine.push_back(item.sets.over);
        }
        if (!places) {
            places = std::move(mine);
        } else if (places->size() != mine.size()) {
            return std::nullopt;
        } else {
            for (size_t i = 0; i < mine.size(); ++i)
                (*places)[i] |= mine[i];
        }
    }
    return places;
}

// Walks the items in match order, one shape per way through the alternatives, and collects what each way
// asks of the text at its start.
class ShapeBuilder {
public:
    ShapeBuilder(bool multiline)
        : m_multiline(multiline)
    {
    }

    std::optional<std::vector<MatchStartShape>> build(const std::vector<Sequence>& top)
    {
        Item whole = Item();
        whole.kind = Item::Group;
        whole.alternatives = top;
        m_root = std::make_unique<Sequence>(Sequence{whole});
        walk(Way(), {Frame{m_root.get(), 0, false}});
        if (m_unbounded)
            return std::nullopt;
        if (m_shapes.size() > kMostShapes)
            return merged();
        return m_shapes;
    }

private:
    struct Frame {
        const Sequence* sequence;
        size_t index;
        bool stopAfter; // a repeated group: what its later turns ask is not read
    };
    // One way through the pattern so far.
    struct Way {
        MatchStartShape shape;
        bool inRun = false;                  // the run is read, the follower is next
        bool boundaryFirst = false;          // a \b before the first unit: what it asks depends on that unit
        std::optional<UnitBuckets> nextUnit; // what a look-ahead asks of the next place
    };

    static bool atFirstPlace(const Way& way) { return way.shape.head.empty() && !way.shape.run && !way.inRun; }

    // A \b before the first unit, which is of class set: the unit before is of the other kind.
    static void resolveBoundaryFirst(Way& way, const UnitBuckets& set)
    {
        if (!way.boundaryFirst)
            return;
        way.boundaryFirst = false;
        std::optional<UnitBuckets> before;
        if ((set & ~kSureWord).none())
            before = ~kSureWord;
        else if ((set & kMaybeWord).none())
            before = kMaybeWord;
        if (before)
            way.shape.before = way.shape.before ? *way.shape.before & *before : *before;
    }

    static void place(Way& way, UnitBuckets set)
    {
        resolveBoundaryFirst(way, set);
        if (way.nextUnit) {
            set &= *way.nextUnit;
            way.nextUnit.reset();
        }
        way.shape.head.push_back(set);
    }

    void finish(Way way)
    {
        if (m_unbounded)
            return;
        MatchStartShape& shape = way.shape;
        if (way.nextUnit && !way.inRun)
            shape.head.push_back(*way.nextUnit);
        if (!shape.textStartOnly && !shape.before && shape.head.empty() &&
            !(shape.run && (shape.runMin > 0 || shape.follower))) {
            // Matches of this way may start anywhere.
            m_unbounded = true;
            return;
        }
        if (m_shapes.size() >= kMostWays) {
            m_unbounded = true;
            return;
        }
        m_shapes.push_back(std::move(shape));
    }

    // The shapes but those of the text's start as one: what every shape asks of the unit before the start and of
    // the places all heads reach, each place taking the units of all shapes. None when that asks nothing.
    std::optional<std::vector<MatchStartShape>> merged() const
    {
        std::vector<MatchStartShape> shapes;
        std::optional<MatchStartShape> all;
        for (const MatchStartShape& shape : m_shapes) {
            if (shape.textStartOnly) {
                if (shapes.empty() || !shapes.front().textStartOnly)
                    shapes.insert(shapes.begin(), shape);
                continue;
            }
            if (!all) {
                all = shape;
                all->run.reset();
                all->runMin = 0;
                all->follower.reset();
                continue;
            }
            if (!all->before || !shape.before)
                all->before.reset();
            else
                *all->before |= *shape.before;
            all->head.resize(std::min(all->head.size(), shape.head.size()));
            for (size_t i = 0; i < all->head.size(); ++i)
                all->head[i] |= shape.head[i];
        }
        if (all) {
            if (!all->before && all->head.empty())
                return std::nullopt;
            shapes.push_back(*all);
        }
        return shapes;
    }

    void walk(Way way, std::vector<Frame> frames)
    {
        while (!m_unbounded) {
            if (frames.empty())
                return finish(std::move(way));
            Frame& frame = frames.back();
            if (frame.index == frame.sequence->size()) {
                if (frame.stopAfter)
                    return finish(std::move(way));
                frames.pop_back();
                continue;
            }
            const Item& item = (*frame.sequence)[frame.index++];
            if (item.max == 0)
                continue; // {0}: matches nothing but the empty string
            if (item.min == 0 && item.kind != Item::Unit && item.kind != Item::Group && item.kind != Item::Unknown)
                continue; // an assertion that may be skipped asks nothing
            switch (item.kind) {
            case Item::Ignored:
                continue;
            case Item::Unknown:
            case Item::End:
                return finish(std::move(way));
            case Item::Unit:
                if (way.inRun) {
                    if (item.min > 0)
                        way.shape.follower = item.sets.over;
                    return finish(std::move(way));
                }
                if (item.min == item.max) {
                    for (int i = 0; i < item.min; ++i) {
                        if (way.shape.head.size() == kLongestHead)
                            return finish(std::move(way));
                        place(way, item.sets.over);
                    }
                    continue;
                }
                startRun(way, item);
                continue;
            case Item::Group: {
                if (item.min == 0)
                    return finish(std::move(way));
                if (way.inRun) {
                    way.shape.follower = firstUnit(item);
                    return finish(std::move(way));
                }
                if (const auto places = fixedPlaces(item.alternatives); places && !places->empty()) {
                    for (int turn = 0; turn < item.min; ++turn) {
                        if (way.shape.head.size() + places->size() > kLongestHead)
                            return finish(std::move(way));
                        for (const UnitBuckets& set : *places)
                            place(way, set);
                    }
                    if (item.min != item.max)
                        return finish(std::move(way));
                    continue;
                }
                for (const Sequence& alternative : item.alternatives) {
                    std::vector<Frame> inner = frames;
                    inner.push_back(Frame{&alternative, 0, item.max != 1});
                    walk(way, std::move(inner));
                }
                return;
            }
            case Item::WordBoundary:
                if (atFirstPlace(way)) {
                    way.boundaryFirst = true;
                } else if (way.inRun) {
                    // After a run of at least one unit: the boundary is where the run ends.
                    if (way.shape.runMin == 0)
                        return finish(std::move(way));
                    const UnitBuckets& run = *way.shape.run;
                    if ((run & ~kSureWord).none())
                        way.shape.follower = ~kSureWord;
                    else if ((run & kMaybeWord).none())
                        way.shape.follower = kMaybeWord;
                    return finish(std::move(way));
                } else {
                    const UnitBuckets& last = way.shape.head.back();
                    std::optional<UnitBuckets> next;
                    if ((last & ~kSureWord).none())
                        next = ~kSureWord;
                    else if ((last & kMaybeWord).none())
                        next = kMaybeWord;
                    if (next)
                        way.nextUnit = way.nextUnit ? *way.nextUnit & *next : *next;
                }
                continue;
            case Item::Start:
            case Item::TextStart:
                if (!atFirstPlace(way))
                    return finish(std::move(way));
                if (item.kind == Item::Start && m_multiline) {
                    const UnitBuckets lineFeed = bucketRange('\n', '\n');
                    way.shape.before = way.shape.before ? *way.shape.before & lineFeed : lineFeed;
                    continue;
                }
                way.shape = MatchStartShape();
                way.shape.textStartOnly = true;
                way.boundaryFirst = false;
                way.nextUnit.reset();
                return finish(std::move(way));
            case Item::LookAhead: {
                const std::optional<UnitBuckets> first = firstUnit(item);
                if (way.inRun) {
                    if (first)
                        way.shape.follower = *first;
                    return finish(std::move(way));
                }
                if (first)
                    way.nextUnit = way.nextUnit ? *way.nextUnit & *first : *first;
                continue;
            }
            case Item::LookBehind:
            case Item::NotLookBehind: {
                // One unit of a class, right before the first place.
                if (atFirstPlace(way) && !way.boundaryFirst && item.alternatives.size() == 1 &&
                    item.alternatives[0].size() == 1) {
                    const Item& inner = item.alternatives[0][0];
                    if (inner.kind == Item::Unit && inner.min == 1 && inner.max == 1) {
                        const UnitBuckets set = item.kind == Item::LookBehind ? inner.sets.over : ~inner.sets.under;
                        way.shape.before = way.shape.before ? *way.shape.before & set : set;
                    }
                }
                continue;
            }
            }
        }
    }

    // The class of the first unit a group or a look-ahead takes, when each alternative starts with one.
    static std::optional<UnitBuckets> firstUnit(const Item& group)
    {
        std::optional<UnitBuckets> set;
        for (const Sequence& sequence : group.alternatives) {
            if (sequence.empty() || sequence[0].kind != Item::Unit || sequence[0].min == 0)
                return std::nullopt;
            set = set ? *set | sequence[0].sets.over : sequence[0].sets.over;
        }
        return set;
    }

    static void startRun(Way& way, const Item& item)
    {
        UnitBuckets set = item.sets.over;
        int min = item.min;
        if (min > 0 && (way.boundaryFirst || way.nextUnit)) {
            // The run's first unit is at a place a look-ahead or a \b asks something of.
            place(way, set);
            --min;
        }
        way.boundaryFirst = false;
        way.nextUnit.reset();
        way.shape.run = set;
        way.shape.runMin = std::min(min, 64);
        way.inRun = true;
    }

    bool m_multiline;
    std::unique_ptr<Sequence> m_root;
    std::vector<MatchStartShape> m_shapes;
    bool m_unbounded = false;
};
} // namespace

std::optional<std::vector<MatchStartShape>> matchStartShapes(QStringView pattern, bool caseless)
{
    if (pattern.contains(QLatin1String("(*")))
        return std::nullopt;
    const bool anyCaseless = caseless || maySetOption(pattern, QLatin1Char('i'));
    Parser parser(pattern, anyCaseless, caseless);
    const std::optional<std::vector<Sequence>> top = parser.parse();
    if (!top)
        return std::nullopt;
    return ShapeBuilder(maySetOption(pattern, QLatin1Char('m'))).build(*top);
}
