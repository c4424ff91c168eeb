#pragma once
// Finds the places in a text where a match of a pattern may start, by the shapes its reading gave (see
// MatchStart.h), 64 code units at a time with vector instructions, or, where every such place holds a unit of a
// rare class, by looking for those units and testing only their places: the engine is then called only there. A place
// is kept whenever the shapes cannot rule it out, including every place whose conditions look past the end of the text
// (a match may go on in text still to come) and the end of the text itself.

#include "regex/MatchStart.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class MatchStartScanner {
public:
    // A scanner for the shapes, each of whose first units is also limited to firstUnits where given (PCRE2's start
    // bitmap); none when the shapes need more classes than the scanner tests at once.
    static std::unique_ptr<MatchStartScanner> create(std::vector<MatchStartShape> shapes,
                                                     const std::optional<UnitBuckets>& firstUnits);

    // Begins the search of a text (what next() reads until the next call; the same memory may hold another text
    // later).
    void startText(const char16_t* text, qsizetype length);
    // The first place in [from, length] where a match may start and the last place of the stretch of such places
    // that follows it without a gap. The end of the text is always such a place.
    std::pair<qsizetype, qsizetype> next(qsizetype from);

    static constexpr int kMostClasses = 12;
    static_assert(kMostClasses < 16, "a bucket's classes and the lead class are the bits of 16");

private:
    struct Class {
        UnitBuckets units;
        int ranges = 0;
        std::array<uint8_t, 4> low{};
        std::array<uint8_t, 4> span{}; // high - low
    };
    struct Shape {
        bool textStartOnly = false;
        int before = -1; // class numbers, or -1
        int first = -1;  // the first unit's class where the head does not say it
        std::vector<int> head;
        int run = -1;
        int runMin = 0;
        int follower = -1;
        // The classes each unit from the start on must be in (first, head and the run's least length), as bits of
        // a bucket's classes: what mayStartAt() tests place by place.
        std::vector<uint16_t> needs;
    };
    // One block of the text: its units as buckets, and the bits of the classes tested so far.
    struct Masks {
        qsizetype block = -1;
        std::array<uint8_t, 64> buckets{};
        uint64_t past = 0;  // the places past the end of the text
        uint32_t known = 0; // a bit per class whose bits are known
        std::array<uint64_t, kMostClasses> bits{};
    };

    // The bits of two blocks, the first in low.
    struct Wide {
        uint64_t low;
        uint64_t high;

        Wide operator&(const Wide& other) const { return {low & other.low, high & other.high}; }
        Wide operator|(const Wide& other) const { return {low | other.low, high | other.high}; }
        Wide operator~() const { return {~low, ~high}; }
        Wide operator+(const Wide& other) const
        {
            const uint64_t sum = low + other.low;
            return {sum, high + other.high + (sum < low ? 1 : 0)};
        }
        Wide shiftedUp() const { return {low << 1, (high << 1) | (low >> 63)}; }
        Wide reversed() const { return {reversedBits(high), reversedBits(low)}; }
        // Bits from place shift on (0 <= shift < 64), as one block.
        uint64_t from(int shift) const { return shift == 0 ? low : (low >> shift) | (high << (64 - shift)); }

        static uint64_t reversedBits(uint64_t bits)
        {
            bits = __builtin_bswap64(bits);
            bits = ((bits >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((bits & 0x0F0F0F0F0F0F0F0Full) << 4);
            bits = ((bits >> 2) & 0x3333333333333333ull) | ((bits & 0x3333333333333333ull) << 2);
            return ((bits >> 1) & 0x5555555555555555ull) | ((bits & 0x5555555555555555ull) << 1);
        }
    };

    int classNumber(const UnitBuckets& units);
    // The bits of class number cls in a block: a bit per place that holds a unit of the class (or lies past the end).
    uint64_t bits(qsizetype block, int cls);
    uint64_t candidates(qsizetype block);
    uint64_t shapeCandidates(const Shape& shape, qsizetype block);
    // The bits of class number cls in the block and the next.
    Wide both(int cls, qsizetype block);
    void loadBlock(qsizetype block, Masks& out) const;
    static uint64_t classBits(const Masks& slot, const Class& cls);

    // The class every place past the first block that may start a match holds at its first unit, as ranges of
    // code units.
    void findLead();
    // The first place at or after from with a unit of the lead class, or the end of the text.
    qsizetype nextLead(qsizetype from) const;
    using LeadSearch = qsizetype (*)(const char16_t* text, qsizetype from, qsizetype length,
                                     const std::array<char16_t, 4>& lows, const std::array<char16_t, 4>& spans);
    static LeadSearch leadSearchFor(int ranges, bool units);
    // Whether a match may start at one place, by the same conditions as shapeCandidates() tests for a whole
    // block: where the lead class is rare, testing the few places that hold it costs less than whole blocks.
    bool mayStartAt(qsizetype place) const;
    bool shapeAllows(const Shape& shape, qsizetype place) const;
    bool inClass(int cls, qsizetype at) const
    {
        return at >= m_length || ((m_membership[unitBucket(m_text[at])] >> cls) & 1) != 0;
    }
    std::pair<qsizetype, qsizetype> nextByLead(qsizetype from);

    std::vector<Class> m_classes;
    std::array<uint16_t, 256> m_membership{}; // per bucket, a bit per class that holds it, and kLeadBit
    static constexpr uint16_t kLeadBit = 1u << 15;
    bool m_textStartShape = false;
    int m_leadRanges = 0;
    std::array<char16_t, 4> m_leadLow{};
    std::array<char16_t, 4> m_leadSpan{};
    LeadSearch m_leadSearch = nullptr;
    std::vector<Shape> m_shapes;
    const char16_t* m_text = nullptr;
    qsizetype m_length = -1;
    std::array<Masks, 3> m_masks;
    qsizetype m_candidateBlock = -1;
    uint64_t m_candidateBits = 0;
};
