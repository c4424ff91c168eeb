#pragma once
// Finds every place where any of many texts occurs, in one pass over UTF-16 code units: an Aho-Corasick automaton
// made deterministic over classes of units (each unit the texts hold is a class of its own, every other unit one
// more), so each unit of the text costs one look-up whatever the number of texts. The pass may go piece by piece:
// its state carries from one piece to the next, and an occurrence across pieces is found where it ends.

#include <cstddef>
#include <cstdint>
#include <QtGlobal>
#include <string>
#include <utility>
#include <vector>

class LiteralScan {
public:
    // Where the pass stands between pieces; a new text starts from kStart.
    using State = uint32_t;
    static constexpr State kStart = 0;

    // texts: none empty. An automaton of more than maxCells table cells (states times classes) is not made: valid()
    // is false then, and the texts must be searched another way.
    explicit LiteralScan(const std::vector<std::u16string>& texts, size_t maxCells = kDefaultMaxCells);

    bool valid() const { return !m_table.empty(); }
    // The table's memory in bytes.
    size_t bytes() const { return m_table.size() * sizeof(uint32_t) + m_classOf.size() * sizeof(uint16_t); }

    // Calls found(text index, end) for every occurrence of every text that ends in (from, to], where end is the
    // offset in text just after its last unit: in order of end, all of one end together. A long stretch is cut into
    // kLanes parts scanned side by side (each from kStart a longest text before its part, so that it finds what
    // ends in it): one unit of each per round, so the look-ups of the parts overlap in the processor.
    template <class Found>
    void scan(const char16_t* text, qsizetype from, qsizetype to, State& state, Found&& found) const
    {
        const qsizetype part = (to - from) / kLanes;
        if (part < 4 * m_longest + 64) {
            scanOne(text, from, to, state, found);
            return;
        }
        const uint32_t* table = m_table.data();
        const uint16_t* classOf = m_classOf.data();
        const qsizetype begins[kLanes] = {from, from + part, from + 2 * part, from + 3 * part};
        uint32_t at[kLanes] = {state, kStart, kStart, kStart};
        for (int lane = 1; lane < kLanes; ++lane)
            for (qsizetype i = begins[lane] - m_longest; i < begins[lane]; ++i)
                at[lane] = table[at[lane] + classOf[text[i]]] & ~kFound;
        // The first part's occurrences go out at once; the others' wait for the parts before them.
        std::vector<std::pair<int, qsizetype>> later[kLanes];
        const auto report = [&](int lane, uint32_t row, qsizetype end) {
            foundAt(row >> m_rowShift, [&](int index) {
                if (lane == 0)
                    found(index, end);
                else
                    later[lane].emplace_back(index, end);
            });
        };
        // Four chains of look-ups kept in registers, so that each waits only for its own.
        uint32_t a0 = at[0], a1 = at[1], a2 = at[2], a3 = at[3];
        const char16_t* t0 = text + begins[0];
        const char16_t* t1 = text + begins[1];
        const char16_t* t2 = text + begins[2];
        const char16_t* t3 = text + begins[3];
        for (qsizetype i = 0; i < part; ++i) {
            const uint32_t n0 = table[a0 + classOf[t0[i]]];
            const uint32_t n1 = table[a1 + classOf[t1[i]]];
            const uint32_t n2 = table[a2 + classOf[t2[i]]];
            const uint32_t n3 = table[a3 + classOf[t3[i]]];
            a0 = n0 & ~kFound;
            a1 = n1 & ~kFound;
            a2 = n2 & ~kFound;
            a3 = n3 & ~kFound;
            if ((n0 | n1 | n2 | n3) & kFound) [[unlikely]] {
                if (n0 & kFound)
                    report(0, a0, begins[0] + i + 1);
                if (n1 & kFound)
                    report(1, a1, begins[1] + i + 1);
                if (n2 & kFound)
                    report(2, a2, begins[2] + i + 1);
                if (n3 & kFound)
                    report(3, a3, begins[3] + i + 1);
            }
        }
        for (int lane = 1; lane < kLanes; ++lane)
            for (const auto& [index, end] : later[lane])
                found(index, end);
        state = a3;
        scanOne(text, from + kLanes * part, to, state, found);
    }

    static constexpr size_t kDefaultMaxCells = size_t{1} << 24;

private:
    static constexpr int kLanes = 4;

    template <class Found>
    void scanOne(const char16_t* text, qsizetype from, qsizetype to, State& state, Found&& found) const
    {
        const uint32_t* table = m_table.data();
        const uint16_t* classOf = m_classOf.data();
        uint32_t at = state;
        for (qsizetype i = from; i < to; ++i) {
            const uint32_t next = table[at + classOf[text[i]]];
            at = next & ~kFound;
            if (next & kFound) [[unlikely]] {
                foundAt(at >> m_rowShift, [&](int index) { found(index, i + 1); });
            }
        }
        state = at;
    }

    // The texts that end at state: its own, then those of its found links.
    template <class Give> void foundAt(uint32_t state, Give&& give) const
    {
        for (; state != kNoState; state = m_foundLink[state])
            for (uint32_t k = m_ownStart[state]; k < m_ownStart[state + 1]; ++k)
                give(m_own[k]);
    }

    // A table cell: the next state's row (its index times the row's width), and whether texts end there.
    static constexpr uint32_t kFound = 0x8000'0000u;

    uint32_t m_classes = 1;
    uint32_t m_rowShift = 0; // a state's row is 1 << m_rowShift cells, the least power of two that holds its classes
    qsizetype m_longest = 0; // the longest text's length
    std::vector<uint16_t> m_classOf; // by code unit
    std::vector<uint32_t> m_table;
    static constexpr uint32_t kNoState = 0xFFFF'FFFFu;
    std::vector<uint32_t> m_ownStart; // by state, one more at the end: the texts ending there, in m_own
    std::vector<int> m_own;
    std::vector<uint32_t> m_foundLink; // by state: the next state down its fallbacks where texts end, or kNoState
};
