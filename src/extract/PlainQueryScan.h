#pragma once
// The plain-text queries of a run (see RegexMatcher::plainText) found all at once: one scan over each piece
// finds every occurrence of every such query's text, and each query takes its own from it, in place of a search
// of its own over the whole text. Made once for a list of matchers and then only read, file after file.

#include "regex/LiteralScan.h"
#include "regex/RegexEngine.h"

#include <memory>
#include <string>
#include <vector>

class PlainQueryScan {
public:
    // Fewer plain-text queries than this are searched each on its own: the engine looks for a text's first unit
    // with vector instructions, which for a few texts is quicker than the scan's look-up per unit (measured on
    // prose: even at four texts, the scan ahead from six).
    static constexpr int kLeastQueries = 4;
    // Longer texts are left to the engine.
    static constexpr qsizetype kLongestText = 256;

    // The scan for the plain-text queries of matchers (one per query, null for a query that gives nothing); none
    // when fewer than leastQueries of them are plain text or their automaton would be too large.
    static std::unique_ptr<PlainQueryScan> create(const std::vector<RegexMatcher*>& matchers,
                                                  int leastQueries = kLeastQueries);
    // The same, made once for the threads of a run: each thread's matchers are its own, but those of the same query
    // texts give the same scan, which is shared while any thread holds it (the automaton of thousands of texts is
    // most of their memory).
    static std::shared_ptr<const PlainQueryScan> shared(const std::vector<RegexMatcher*>& matchers);

    // The index of query's text in the scan, or -1 where the query is not one of its own.
    int textOf(int query) const
    {
        return query < static_cast<int>(m_textOf.size()) ? m_textOf[static_cast<size_t>(query)] : -1;
    }
    qsizetype length(int text) const { return m_lengths[static_cast<size_t>(text)]; }
    const std::u16string& text(int index) const { return m_texts[static_cast<size_t>(index)]; }
    int textCount() const { return static_cast<int>(m_texts.size()); }
    const LiteralScan& scan() const { return *m_scan; }

private:
    // By query: its plain text, or an empty one where it has none.
    using QueryTexts = std::vector<std::u16string>;
    static QueryTexts queryTexts(const std::vector<RegexMatcher*>& matchers);
    static std::unique_ptr<PlainQueryScan> fromTexts(const QueryTexts& texts, int leastQueries);

    std::vector<int> m_textOf;
    std::vector<std::u16string> m_texts;
    std::vector<qsizetype> m_lengths;
    std::unique_ptr<LiteralScan> m_scan;
};
