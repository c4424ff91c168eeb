#include "regex/LiteralScan.h"

#include <algorithm>
#include <unordered_map>

LiteralScan::LiteralScan(const std::vector<std::u16string>& texts, size_t maxCells)
    : m_classOf(0x10000, 0)
{
    for (const std::u16string& text : texts) {
        m_longest = std::max(m_longest, static_cast<qsizetype>(text.size()));
        for (const char16_t unit : text) {
            if (m_classOf[unit] != 0)
                continue;
            if (m_classes >= 0xFFFF) {
                m_classOf.clear();
                return;
            }
            m_classOf[unit] = static_cast<uint16_t>(m_classes++);
        }
    }

    while ((uint32_t{1} << m_rowShift) < m_classes)
        ++m_rowShift;
    const size_t width = size_t{1} << m_rowShift;

    // The trie of the texts: its edges by (state, class), and the state each text ends at.
    std::unordered_map<uint64_t, uint32_t> edges;
    std::vector<uint32_t> endsAt(texts.size(), 0);
    uint32_t states = 1;
    for (size_t index = 0; index < texts.size(); ++index) {
        uint32_t state = 0;
        for (const char16_t unit : texts[index]) {
            const uint64_t key = (uint64_t{state} << 16) | m_classOf[unit];
            state = edges.try_emplace(key, states).first->second;
            if (state == states)
                ++states;
        }
        endsAt[index] = state;
    }
    const size_t cells = size_t{states} * width;
    if (cells > maxCells || (uint64_t{states} << m_rowShift) >= kFound) {
        m_classOf.clear();
        return;
    }
    // The table holds the trie's edges first (a child is never the root, so 0 is no edge); each row becomes the
    // automaton's in turn below, which keeps one table in memory.
    m_table.assign(cells, 0);
    for (const auto& [key, child] : edges)
        m_table[size_t{static_cast<uint32_t>(key >> 16)} * width + (key & 0xFFFF)] = child;
    edges = {};

    // The texts ending at each state.
    m_ownStart.assign(size_t{states} + 1, 0);
    for (const uint32_t state : endsAt)
        ++m_ownStart[state + 1];
    for (uint32_t state = 0; state < states; ++state)
        m_ownStart[state + 1] += m_ownStart[state];
    m_own.resize(texts.size());
    std::vector<uint32_t> filled(m_ownStart.begin(), m_ownStart.end() - 1);
    for (size_t index = 0; index < texts.size(); ++index)
        m_own[filled[endsAt[index]]++] = static_cast<int>(index);
    filled = {};
    const auto ownsTexts = [&](uint32_t state) { return m_ownStart[state] != m_ownStart[state + 1]; };

    // Breadth first, so that a state's fallback (the longest proper suffix of its text that is a state too) has its
    // row complete before the state's own: each missing edge is the fallback's. A state's found link is the next
    // state down its fallbacks at which texts end.
    std::vector<uint32_t> fallback(states, 0);
    m_foundLink.assign(states, kNoState);
    std::vector<uint32_t> queue{0};
    queue.reserve(states);
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t state = queue[head];
        uint32_t* row = m_table.data() + size_t{state} * width;
        if (state != 0) {
            const uint32_t back = fallback[state];
            m_foundLink[state] = ownsTexts(back) ? back : m_foundLink[back];
        }
        const uint32_t* backRow = m_table.data() + size_t{fallback[state]} * width;
        for (uint32_t cls = 0; cls < m_classes; ++cls) {
            const uint32_t viaFallback = state == 0 ? 0 : backRow[cls];
            if (row[cls] == 0) {
                row[cls] = viaFallback;
                continue;
            }
            fallback[row[cls]] = viaFallback;
            queue.push_back(row[cls]);
        }
    }
    for (uint32_t& cell : m_table)
        cell = (cell << m_rowShift) | (ownsTexts(cell) || m_foundLink[cell] != kNoState ? kFound : 0);
}
