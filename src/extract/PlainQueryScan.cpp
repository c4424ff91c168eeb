/*
 * Builds one literal scan for the plain-text queries of a list of matchers. queryTexts reads each
 * matcher's plain text into a per-query list; fromTexts gives each distinct text one index and
 * builds a single LiteralScan over them. shared keeps the scans it has made, keyed by those
 * per-query lists, so callers whose matchers have equal texts in the same positions get the same
 * scan while any of them still holds it.
 */
#include "extract/PlainQueryScan.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

PlainQueryScan::QueryTexts PlainQueryScan::queryTexts(const std::vector<RegexMatcher*>& matchers)
{
    QueryTexts texts(matchers.size());
    for (size_t query = 0; query < matchers.size(); ++query) {
        if (!matchers[query])
            continue;
        // A null matcher, a query without plain text, or a text longer than kLongestText leaves
        // its entry empty, and an empty entry means the query is searched on its own.
        const std::optional<QString> text = matchers[query]->plainText();
        if (text && text->size() <= kLongestText)
            texts[query].assign(reinterpret_cast<const char16_t*>(text->constData()),
                                static_cast<size_t>(text->size()));
    }
    return texts;
}

std::unique_ptr<PlainQueryScan> PlainQueryScan::create(const std::vector<RegexMatcher*>& matchers, int leastQueries)
{
    return fromTexts(queryTexts(matchers), leastQueries);
}

std::unique_ptr<PlainQueryScan> PlainQueryScan::fromTexts(const QueryTexts& texts, int leastQueries)
{
    auto made = std::unique_ptr<PlainQueryScan>(new PlainQueryScan);
    made->m_textOf.assign(texts.size(), -1);
    // Queries of the same text share it: the scan finds each text once.
    std::unordered_map<std::u16string, int> known;
    int queries = 0;
    for (size_t query = 0; query < texts.size(); ++query) {
        if (texts[query].empty())
            continue;
        // A repeated text keeps its first index: if queries 0 and 2 are both "cat", both map to
        // text 0 and m_texts holds "cat" once, yet both count toward queries.
        const auto [entry, added] = known.try_emplace(texts[query], static_cast<int>(made->m_texts.size()));
        if (added) {
            made->m_texts.push_back(texts[query]);
            made->m_lengths.push_back(static_cast<qsizetype>(texts[query].size()));
        }
        made->m_textOf[query] = entry->second;
        ++queries;
    }
    // The threshold counts queries, not distinct texts, and a list with no plain text never gets a
    // scan, even when leastQueries is 0.
    if (queries < leastQueries || queries == 0)
        return nullptr;
    made->m_scan = std::make_unique<LiteralScan>(made->m_texts);
    // A scan that reports itself invalid gives no PlainQueryScan, the same result as too few
    // queries.
    if (!made->m_scan->valid())
        return nullptr;
    return made;
}

std::shared_ptr<const PlainQueryScan> PlainQueryScan::shared(const std::vector<RegexMatcher*>& matchers)
{
    // The scans made lately, by the texts they were made for; a run's threads ask at about the same time.
    static std::mutex mutex;
    static std::vector<std::pair<QueryTexts, std::weak_ptr<const PlainQueryScan>>> made;
    QueryTexts texts = queryTexts(matchers);
    // When no query has plain text, it returns at once without taking the lock or touching the
    // cache.
    if (std::all_of(texts.begin(), texts.end(), [](const std::u16string& text) { return text.empty(); }))
        return nullptr;
    const std::lock_guard lock(mutex);
    // Each call first drops the entries whose scans nobody holds any more, so the cache only lists
    // scans that are still alive.
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    // The lists are compared position by position, so the same texts in a different query order
    // make a separate scan, because their textOf mapping differs.
    for (const auto& [madeFor, scan] : made)
        if (madeFor == texts)
            return scan.lock();
    std::shared_ptr<const PlainQueryScan> scan = fromTexts(texts, kLeastQueries);
    // A refused scan is not remembered, so a later call with the same texts builds it and refuses
    // it again.
    if (scan)
        made.emplace_back(std::move(texts), scan);
    return scan;
}
