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

    // The trie of the texts: its edges by (state, class), the texts ending at each state.
    std::unordered_map<uint64_t, uint32_t> edges;
    std::vector<std::vector<int>> ends(1);
    uint32_t states = 1;
    for (size_t index = 0; index < texts.size(); ++index) {
        uint32_t state = 0;
        for (const char16_t unit : texts[index]) {
            const uint64_t key = (uint64_t{state} << 16) | m_classOf[unit];
            const auto [edge, added] = edges.try_emplace(key, states);
            if (added) {
                ++states;
                ends.emplace_back();
            }
            state = edge->second;
        }
        ends[state].push_back(static_cast<int>(index));
    }
    const size_t cells = size_t{states} * width;
    if (cells > maxCells || cells >= kFound) {
        m_classOf.clear();
        return;
    }

    // Breadth first, so that a state's fallback (the longest proper suffix of its text that is a state too) has its
    // row complete before the state's own: each missing edge is the fallback's.
    std::vector<uint32_t> fallback(states, 0);
    std::vector<std::vector<int>> outputs(states);
    std::vector<uint32_t> next(cells, 0);
    std::vector<uint32_t> queue{0};
    queue.reserve(states);
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t state = queue[head];
        outputs[state] = ends[state];
        const std::vector<int>& inherited = outputs[fallback[state]];
        if (state != 0)
            outputs[state].insert(outputs[state].end(), inherited.begin(), inherited.end());
        for (uint32_t cls = 0; cls < m_classes; ++cls) {
            const auto edge = edges.find((uint64_t{state} << 16) | cls);
            const uint32_t viaFallback = state == 0 ? 0 : next[size_t{fallback[state]} * width + cls];
            if (edge == edges.end()) {
                next[size_t{state} * width + cls] = viaFallback;
                continue;
            }
            const uint32_t child = edge->second;
            fallback[child] = viaFallback;
            next[size_t{state} * width + cls] = child;
            queue.push_back(child);
        }
    }

    m_outputStart.assign(size_t{states} + 1, 0);
    for (uint32_t state = 0; state < states; ++state) {
        m_outputStart[state] = static_cast<uint32_t>(m_outputs.size());
        m_outputs.insert(m_outputs.end(), outputs[state].begin(), outputs[state].end());
    }
    m_outputStart[states] = static_cast<uint32_t>(m_outputs.size());
    m_table.resize(cells);
    for (size_t cell = 0; cell < cells; ++cell) {
        const uint32_t target = next[cell];
        m_table[cell] = (target << m_rowShift) | (m_outputStart[target] != m_outputStart[target + 1] ? kFound : 0);
    }
}
