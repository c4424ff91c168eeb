#include "regex/MatchStartScanner.h"

#include "text/ProcessorFeatures.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr qsizetype kBlock = 64;
// Ranges a class is tested as; one with more is widened over its smallest gaps (a wider class keeps more places,
// never fewer).
constexpr int kMostRanges = 4;

struct Range {
    unsigned low;
    unsigned high;
};

std::vector<Range> rangesOf(const UnitBuckets& units)
{
    std::vector<Range> ranges;
    for (unsigned b = 0; b < 256; ++b) {
        if (!units.test(b))
            continue;
        if (!ranges.empty() && ranges.back().high + 1 == b)
            ranges.back().high = b;
        else
            ranges.push_back({b, b});
    }
    return ranges;
}

UnitBuckets widened(const UnitBuckets& units)
{
    std::vector<Range> ranges = rangesOf(units);
    while (ranges.size() > kMostRanges) {
        size_t narrowest = 0;
        for (size_t i = 1; i + 1 < ranges.size(); ++i)
            if (ranges[i + 1].low - ranges[i].high < ranges[narrowest + 1].low - ranges[narrowest].high)
                narrowest = i;
        ranges[narrowest].high = ranges[narrowest + 1].high;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(narrowest) + 1);
    }
    UnitBuckets out;
    for (const Range& range : ranges)
        for (unsigned b = range.low; b <= range.high; ++b)
            out.set(b);
    return out;
}
} // namespace

std::unique_ptr<MatchStartScanner> MatchStartScanner::create(std::vector<MatchStartShape> shapes,
                                                             const std::optional<UnitBuckets>& firstUnits)
{
    auto scanner = std::unique_ptr<MatchStartScanner>(new MatchStartScanner());
    for (MatchStartShape& given : shapes) {
        Shape shape;
        shape.textStartOnly = given.textStartOnly;
        if (!given.textStartOnly) {
            if (firstUnits && !firstUnits->all()) {
                if (!given.head.empty()) {
                    given.head[0] &= *firstUnits;
                } else if (given.run && given.runMin > 0) {
                    // The run's first unit is the match's first.
                    given.head.push_back(*given.run & *firstUnits);
                    --given.runMin;
                } else {
                    shape.first = scanner->classNumber(widened(*firstUnits));
                }
            }
            if (given.before)
                shape.before = scanner->classNumber(widened(*given.before));
            for (const UnitBuckets& units : given.head)
                shape.head.push_back(scanner->classNumber(widened(units)));
            if (given.run) {
                const UnitBuckets run = widened(*given.run);
                shape.run = scanner->classNumber(run);
                // The places a shape looks at lie within the next block.
                shape.runMin =
                    std::min<int>(given.runMin, static_cast<int>(kBlock) - static_cast<int>(shape.head.size()));
                // The follower tells where the run ends only if the run's class (as tested) never holds it.
                if (given.follower) {
                    const UnitBuckets follower = widened(*given.follower);
                    if ((follower & run).none())
                        shape.follower = scanner->classNumber(follower);
                }
            }
            if (shape.head.size() >= static_cast<size_t>(kBlock))
                return nullptr;
        }
        scanner->m_shapes.push_back(std::move(shape));
    }
    if (scanner->m_classes.size() > kMostClasses || scanner->m_shapes.empty())
        return nullptr;
    for (size_t cls = 0; cls < scanner->m_classes.size(); ++cls)
        for (unsigned b = 0; b < 256; ++b)
            if (scanner->m_classes[cls].units.test(b))
                scanner->m_membership[b] |= static_cast<uint16_t>(1u << cls);
    for (Shape& shape : scanner->m_shapes) {
        scanner->m_textStartShape = scanner->m_textStartShape || shape.textStartOnly;
        if (shape.textStartOnly)
            continue;
        const auto bit = [](int cls) { return static_cast<uint16_t>(1u << cls); };
        for (const int cls : shape.head)
            shape.needs.push_back(bit(cls));
        for (int i = 0; i < shape.runMin; ++i)
            shape.needs.push_back(bit(shape.run));
        if (shape.first >= 0) {
            if (shape.needs.empty())
                shape.needs.push_back(0);
            shape.needs[0] |= bit(shape.first);
        }
    }
    scanner->findLead();
    return scanner;
}

void MatchStartScanner::findLead()
{
    UnitBuckets lead;
    for (const Shape& shape : m_shapes) {
        if (shape.textStartOnly)
            continue; // the first block is always read
        UnitBuckets first;
        first.set();
        if (shape.first >= 0)
            first &= m_classes[static_cast<size_t>(shape.first)].units;
        if (!shape.head.empty())
            first &= m_classes[static_cast<size_t>(shape.head[0])].units;
        else if (shape.run >= 0 && shape.runMin > 0)
            first &= m_classes[static_cast<size_t>(shape.run)].units;
        lead |= first;
    }
    // A class that holds letters or the space is met nearly everywhere in prose: looking for it costs more than it
    // passes over.
    for (unsigned b = 'A'; b <= 'z'; ++b)
        if (lead.test(b) && ((b >= 'A' && b <= 'Z') || b >= 'a'))
            return;
    if (lead.test(' '))
        return;
    // Bucket 255 holds every unit from 255 up.
    const UnitBuckets widenedLead = widened(lead);
    for (unsigned b = 0; b < 256; ++b)
        if (widenedLead.test(b))
            m_membership[b] |= kLeadBit;
    const std::vector<Range> ranges = rangesOf(widenedLead);
    m_leadRanges = static_cast<int>(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        m_leadLow[i] = static_cast<char16_t>(ranges[i].low);
        m_leadSpan[i] = static_cast<char16_t>((ranges[i].high == 255 ? 0xFFFF : ranges[i].high) - ranges[i].low);
    }
    const bool units =
        std::all_of(m_leadSpan.begin(), m_leadSpan.begin() + m_leadRanges, [](char16_t span) { return span == 0; });
    m_leadSearch = leadSearchFor(m_leadRanges, units);
}

namespace {
#if defined(__x86_64__)

template <int Ranges, bool Units>
__attribute__((target("avx2"))) inline __m256i inRangesWide(const char16_t* at, const __m256i* low, const __m256i* span)
{
    const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i in = _mm256_setzero_si256();
    for (int r = 0; r < Ranges; ++r) {
        const __m256i hit = Units ? _mm256_cmpeq_epi16(units, low[r])
                                  : _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(units, low[r]), span[r]),
                                                       _mm256_setzero_si256());
        in = _mm256_or_si256(in, hit);
    }
    return in;
}

// As firstInRanges() below, 64 units a round with AVX2; gives where it stopped: at a unit in the ranges, or
// where fewer than 64 units are left.
template <int Ranges, bool Units>
__attribute__((target("avx2"))) qsizetype firstInRangesWide(const char16_t* text, qsizetype from, qsizetype length,
                                                            const std::array<char16_t, 4>& lows,
                                                            const std::array<char16_t, 4>& spans)
{
    __m256i low[Ranges];
    __m256i span[Ranges];
    for (int r = 0; r < Ranges; ++r) {
        low[r] = _mm256_set1_epi16(static_cast<short>(lows[static_cast<size_t>(r)]));
        span[r] = _mm256_set1_epi16(static_cast<short>(spans[static_cast<size_t>(r)]));
    }
    qsizetype at = from;
    for (; at + 64 <= length; at += 64) {
        const __m256i a = inRangesWide<Ranges, Units>(text + at, low, span);
        const __m256i b = inRangesWide<Ranges, Units>(text + at + 16, low, span);
        const __m256i c = inRangesWide<Ranges, Units>(text + at + 32, low, span);
        const __m256i d = inRangesWide<Ranges, Units>(text + at + 48, low, span);
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)), _mm256_set1_epi8(-1)) !=
            0)
            continue;
        // Two bits a unit.
        const uint64_t early = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(a))) |
                               static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(b))) << 32;
        if (early != 0)
            return at + __builtin_ctzll(early) / 2;
        const uint64_t late = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(c))) |
                              static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(d))) << 32;
        return at + 32 + __builtin_ctzll(late) / 2;
    }
    return at;
}
#endif

// The first unit at or after from in one of the ranges (low[r] to low[r] + span[r]), or the end; the number of
// ranges is known when compiled, so that the tests of one round are laid out without a loop, and so is whether
// every range is one unit (then tested by one comparison).
template <int Ranges, bool Units>
qsizetype firstInRanges(const char16_t* text, qsizetype from, qsizetype length, const std::array<char16_t, 4>& lows,
                        const std::array<char16_t, 4>& spans)
{
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i low[Ranges];
    __m128i span[Ranges];
    for (int r = 0; r < Ranges; ++r) {
        low[r] = _mm_set1_epi16(static_cast<short>(lows[static_cast<size_t>(r)]));
        span[r] = _mm_set1_epi16(static_cast<short>(spans[static_cast<size_t>(r)]));
    }
    // A unit is in a range when its distance above the range's low end, saturated at the span, is no more.
    const auto inRange = [&](__m128i units, int r) {
        if constexpr (Units)
            return _mm_cmpeq_epi16(units, low[r]);
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, low[r]), span[r]), zero);
    };
    const auto inRanges = [&](const char16_t* units) {
        const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        __m128i in = inRange(loaded, 0);
        for (int r = 1; r < Ranges; ++r)
            in = _mm_or_si128(in, inRange(loaded, r));
        return in;
    };
    // 32 units a round with one test, as the lead class is mostly rare.
    for (; at + 32 <= length; at += 32) {
        const __m128i a = inRanges(text + at);
        const __m128i b = inRanges(text + at + 8);
        const __m128i c = inRanges(text + at + 16);
        const __m128i d = inRanges(text + at + 24);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
            continue;
        const uint64_t mask = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(a))) |
                              static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(b))) << 16 |
                              static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(c))) << 32 |
                              static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(d))) << 48;
        return at + __builtin_ctzll(mask) / 2;
    }
    for (; at + 8 <= length; at += 8) {
        const int mask = _mm_movemask_epi8(inRanges(text + at));
        if (mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; at < length; ++at)
        for (int r = 0; r < Ranges; ++r)
            if (static_cast<char16_t>(text[at] - lows[static_cast<size_t>(r)]) <= spans[static_cast<size_t>(r)])
                return at;
    return length;
}

#if defined(__x86_64__)
// With AVX2 for all but the last few units.
template <int Ranges, bool Units>
qsizetype firstInRangesAvx2(const char16_t* text, qsizetype from, qsizetype length, const std::array<char16_t, 4>& lows,
                            const std::array<char16_t, 4>& spans)
{
    const qsizetype at = firstInRangesWide<Ranges, Units>(text, from, length, lows, spans);
    return at + 64 <= length ? at : firstInRanges<Ranges, Units>(text, at, length, lows, spans);
}
#endif

using FirstInRanges = qsizetype (*)(const char16_t* text, qsizetype from, qsizetype length,
                                    const std::array<char16_t, 4>& lows, const std::array<char16_t, 4>& spans);

template <int Ranges, bool Units> FirstInRanges leadSearchOf()
{
#if defined(__x86_64__)
    if (processorHasAvx2())
        return firstInRangesAvx2<Ranges, Units>;
#endif
    return firstInRanges<Ranges, Units>;
}
} // namespace

MatchStartScanner::LeadSearch MatchStartScanner::leadSearchFor(int ranges, bool units)
{
    switch (ranges * 2 + (units ? 1 : 0)) {
    case 2:
        return leadSearchOf<1, false>();
    case 3:
        return leadSearchOf<1, true>();
    case 4:
        return leadSearchOf<2, false>();
    case 5:
        return leadSearchOf<2, true>();
    case 6:
        return leadSearchOf<3, false>();
    case 7:
        return leadSearchOf<3, true>();
    case 9:
        return leadSearchOf<4, true>();
    default:
        return leadSearchOf<4, false>();
    }
}

qsizetype MatchStartScanner::nextLead(qsizetype from) const
{
    return m_leadSearch(m_text, from, m_length, m_leadLow, m_leadSpan);
}

bool MatchStartScanner::shapeAllows(const Shape& shape, qsizetype place) const
{
    if (shape.textStartOnly)
        return place == 0;
    // Units past the end of the text meet every condition.
    const auto needed = static_cast<qsizetype>(shape.needs.size());
    const qsizetype inside = std::min(needed, m_length - place);
    const char16_t* const units = m_text + place;
    for (qsizetype i = 0; i < inside; ++i) {
        const uint16_t need = shape.needs[static_cast<size_t>(i)];
        if ((m_membership[unitBucket(units[i])] & need) != need)
            return false;
    }
    const auto head = static_cast<qsizetype>(shape.head.size());
    // The start of the text always passes: what lies before it is not known here.
    if (shape.before >= 0 && place > 0 && !inClass(shape.before, place - 1))
        return false;
    if (shape.run < 0 || shape.follower < 0)
        return true;
    // The run must end at a follower; one that goes on past the text's end or further than the block test looks
    // is kept, as there.
    const qsizetype runStart = place + head;
    qsizetype at = runStart + shape.runMin;
    const qsizetype furthest = std::min(m_length, runStart + 2 * kBlock);
    while (at < furthest && inClass(shape.run, at))
        ++at;
    return at == furthest || inClass(shape.follower, at);
}

bool MatchStartScanner::mayStartAt(qsizetype place) const
{
    for (const Shape& shape : m_shapes)
        if (shapeAllows(shape, place))
            return true;
    return false;
}

std::pair<qsizetype, qsizetype> MatchStartScanner::nextByLead(qsizetype from)
{
    if (from == 0 && m_textStartShape && mayStartAt(0))
        return {0, 0};
    for (qsizetype at = from;; ++at) {
        at = nextLead(at);
        if (at >= m_length)
            return {m_length, m_length};
        if (!mayStartAt(at))
            continue;
        // The stretch goes on while the next places may start a match too.
        qsizetype last = at;
        while (last + 1 < m_length && last - at < kBlock &&
               (m_membership[unitBucket(m_text[last + 1])] & kLeadBit) != 0 && mayStartAt(last + 1))
            ++last;
        return {at, last};
    }
}

int MatchStartScanner::classNumber(const UnitBuckets& units)
{
    for (size_t i = 0; i < m_classes.size(); ++i)
        if (m_classes[i].units == units)
            return static_cast<int>(i);
    Class added;
    added.units = units;
    const std::vector<Range> ranges = rangesOf(units);
    added.ranges = static_cast<int>(ranges.size());
    for (size_t i = 0; i < ranges.size() && i < kMostRanges; ++i) {
        added.low[i] = static_cast<uint8_t>(ranges[i].low);
        added.span[i] = static_cast<uint8_t>(ranges[i].high - ranges[i].low);
    }
    m_classes.push_back(added);
    return static_cast<int>(m_classes.size()) - 1;
}

void MatchStartScanner::loadBlock(qsizetype block, Masks& out) const
{
    out.block = block;
    out.known = 0;
    const qsizetype base = block * kBlock;
    const qsizetype inside = std::clamp<qsizetype>(m_length - base, 0, kBlock);
    // Places past the end of the text meet every condition.
    out.past = inside == kBlock ? 0 : ~0ull << inside;
    const char16_t* units = m_text + base;
    char16_t padded[kBlock];
    if (inside < kBlock) {
        std::memset(padded, 0, sizeof padded);
        if (inside > 0)
            std::memcpy(padded, m_text + base, static_cast<size_t>(inside) * sizeof(char16_t));
        units = padded;
    }
    // Each unit as its bucket, a byte: units from 255 up become 255.
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi16(255);
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 16 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 16 * i + 8));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out.buckets.data() + 16 * i),
            _mm_packus_epi16(_mm_sub_epi16(a, _mm_subs_epu16(a, top)), _mm_sub_epi16(b, _mm_subs_epu16(b, top))));
    }
#else
    for (qsizetype i = 0; i < kBlock; ++i)
        out.buckets[static_cast<size_t>(i)] = static_cast<uint8_t>(unitBucket(units[i]));
#endif
}

uint64_t MatchStartScanner::classBits(const Masks& slot, const Class& cls)
{
    if (cls.ranges == 0)
        return slot.past;
    if (cls.ranges == 1 && cls.low[0] == 0 && cls.span[0] == 255)
        return ~0ull;
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.buckets.data() + 16 * i));
        __m128i in = zero;
        for (int r = 0; r < cls.ranges; ++r) {
            const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(cls.low[r])));
            in = _mm_or_si128(
                in, _mm_cmpeq_epi8(_mm_subs_epu8(offset, _mm_set1_epi8(static_cast<char>(cls.span[r]))), zero));
        }
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(in))) << (16 * i);
    }
#else
    for (size_t i = 0; i < slot.buckets.size(); ++i)
        if (cls.units.test(slot.buckets[i]))
            bits |= 1ull << i;
#endif
    return bits | slot.past;
}

uint64_t MatchStartScanner::bits(qsizetype block, int cls)
{
    Masks& slot = m_masks[static_cast<size_t>(block % 3)];
    if (slot.block != block)
        loadBlock(block, slot);
    const auto index = static_cast<size_t>(cls);
    // Each class is tested when a shape first asks for it: most blocks rule a place out by their first class.
    if (((slot.known >> cls) & 1) == 0) {
        slot.bits[index] = classBits(slot, m_classes[index]);
        slot.known |= 1u << cls;
    }
    return slot.bits[index];
}

uint64_t MatchStartScanner::shapeCandidates(const Shape& shape, qsizetype block)
{
    if (shape.textStartOnly)
        return block == 0 ? 1 : 0;
    const auto bitsAt = [&](int cls, int shift) {
        const uint64_t here = bits(block, cls);
        if (shift == 0)
            return here;
        return (here >> shift) | (bits(block + 1, cls) << (kBlock - shift));
    };
    uint64_t places = ~0ull;
    if (shape.first >= 0)
        places &= bits(block, shape.first);
    const int head = static_cast<int>(shape.head.size());
    for (int i = 0; i < head && places != 0; ++i)
        places &= bitsAt(shape.head[static_cast<size_t>(i)], i);
    if (shape.run >= 0)
        for (int i = 0; i < shape.runMin && places != 0; ++i)
            places &= bitsAt(shape.run, head + i);
    if (shape.before >= 0 && places != 0) {
        const uint64_t here = bits(block, shape.before);
        // The start of the text always passes: what lies before it is not known here.
        const uint64_t previous = block == 0 ? 1 : bits(block - 1, shape.before) >> 63;
        places &= (here << 1) | previous;
    }
    if (shape.run < 0 || shape.follower < 0 || places == 0)
        return places;
    // Each place's run must end at a follower. The places whose runs end at one are found for all places at
    // once, over this block and the next: in the two blocks' bits in reverse order, adding one right after each
    // follower (which ends a run) clears the run before it, as a carry through the run's bits. A run that goes on
    // past the next block is kept, as if a follower came right after it.
    const Wide run = both(shape.run, block);
    const Wide stops = ~run & both(shape.follower, block);
    const Wide reversedRun = run.reversed();
    const Wide reversedEnds = reversedRun & ~(reversedRun + (stops.reversed().shiftedUp() | Wide{1, 0}));
    Wide ends = reversedEnds.reversed();
    if (shape.runMin == 0)
        ends = ends | stops;
    return places & ends.from(head);
}

MatchStartScanner::Wide MatchStartScanner::both(int cls, qsizetype block)
{
    return {bits(block, cls), bits(block + 1, cls)};
}

uint64_t MatchStartScanner::candidates(qsizetype block)
{
    if (block == m_candidateBlock)
        return m_candidateBits;
    uint64_t bits = 0;
    for (const Shape& shape : m_shapes)
        bits |= shapeCandidates(shape, block);
    // Past the end only the end itself, which is always kept.
    const qsizetype base = block * kBlock;
    if (m_length - base < kBlock) {
        const qsizetype end = m_length - base;
        bits = (bits & ((1ull << end) - 1)) | (1ull << end);
    }
    m_candidateBlock = block;
    m_candidateBits = bits;
    return bits;
}

void MatchStartScanner::startText(const char16_t* text, qsizetype length)
{
    m_text = text;
    m_length = length;
    for (Masks& slot : m_masks)
        slot.block = -1;
    m_candidateBlock = -1;
}

std::pair<qsizetype, qsizetype> MatchStartScanner::next(qsizetype from)
{
    const qsizetype length = m_length;
    from = std::max<qsizetype>(from, 0);
    if (from >= length)
        return {length, length};
    // Every place that may start a match holds a unit of the lead class (or is the start or the end of the
    // text): where there is one, looking for its units and testing only those places passes over text quicker
    // than reading it block by block.
    if (m_leadRanges > 0)
        return nextByLead(from);
    qsizetype block = from / kBlock;
    uint64_t bits = candidates(block) & (~0ull << (from % kBlock));
    while (bits == 0)
        bits = candidates(++block);
    const int first = __builtin_ctzll(bits);
    const uint64_t ones = ~(bits >> first);
    const int stretch = ones == 0 ? static_cast<int>(kBlock) - first : __builtin_ctzll(ones);
    const qsizetype start = block * kBlock + first;
    return {start, start + stretch - 1};
}
