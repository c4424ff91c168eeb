#include "extract/PlainQueryScan.h"

#include <unordered_map>

std::unique_ptr<PlainQueryScan> PlainQueryScan::create(const std::vector<RegexMatcher*>& matchers, int leastQueries)
{
    auto made = std::unique_ptr<PlainQueryScan>(new PlainQueryScan);
    made->m_textOf.assign(matchers.size(), -1);
    // Queries of the same text share it: the scan finds each text once.
    std::unordered_map<std::u16string, int> known;
    int queries = 0;
    for (size_t query = 0; query < matchers.size(); ++query) {
        if (!matchers[query])
            continue;
        const std::optional<QString> text = matchers[query]->plainText();
        if (!text || text->isEmpty() || text->size() > kLongestText)
            continue;
        std::u16string units(reinterpret_cast<const char16_t*>(text->constData()), static_cast<size_t>(text->size()));
        const auto [entry, added] = known.try_emplace(std::move(units), static_cast<int>(made->m_texts.size()));
        if (added) {
            made->m_texts.push_back(entry->first);
            made->m_lengths.push_back(text->size());
        }
        made->m_textOf[query] = entry->second;
        ++queries;
    }
    if (queries < leastQueries || queries == 0)
        return nullptr;
    made->m_scan = std::make_unique<LiteralScan>(made->m_texts);
    if (!made->m_scan->valid())
        return nullptr;
    return made;
}
