#pragma once
// The query texts of a run compiled by one engine: each distinct text once, a rejected one kept with the
// engine's reason. One set serves one thread, since its matchers share the engine's working memory.

#include "regex/RegexEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

// The query texts of a run as the engine gets them, in list order; none where the row is gone.
using QueryTexts = std::vector<std::optional<QString>>;

// Makes the engine of one run (or of one look-ahead thread).
using RegexEngineFactory = std::function<std::unique_ptr<RegexEngine>()>;

// The default engine: PCRE2 with its standard limits.
std::unique_ptr<RegexEngine> makeDefaultRegexEngine();
// The same engine, with each match's capture groups read back (templates, group columns).
std::unique_ptr<RegexEngine> makeGroupReadingRegexEngine();

// Each query's capture group names by number (index 0 unused), as templates and table headings need them;
// an empty list for a query the engine rejects.
QList<QStringList> queryGroupNames(const QStringList& queries, const RegexEngineFactory& engineFactory);

class CompiledQueries {
public:
    explicit CompiledQueries(std::unique_ptr<RegexEngine> engine);
    CompiledQueries(const CompiledQueries&) = delete;
    CompiledQueries& operator=(const CompiledQueries&) = delete;

    // The matcher of each pattern in order; null for a rejected pattern and for a row that is gone.
    std::vector<RegexMatcher*> matchersFor(const QueryTexts& patterns);
    // The description of the engine's rejection of pattern, naming it; empty when it compiles.
    QString rejection(const QString& pattern);
    // Off: a pattern is compiled only to be checked, and its matcher is let go at once (the run's own check of
    // thousands of queries that threads of their own search with).
    void setKeepsMatchers(bool keeps) { m_keepsMatchers = keeps; }

private:
    const RegexEngine::Compiled& compiled(const QString& pattern);

    struct TextHash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unique_ptr<RegexEngine> m_engine;
    std::unordered_map<QString, RegexEngine::Compiled, TextHash> m_compiled;
    bool m_keepsMatchers = true;
};

// A query as a message names it: a very long one (a pattern of megabytes read from a query file) is cut
// after kShownQueryLength code units, with its length, so that the message stays one readable line.
inline constexpr qsizetype kShownQueryLength = 200;
QString shownQuery(const QString& pattern);

// The query text as the engine gets it: spaces (only U+0020) removed from both ends.
QString trimSpaces(const QString& text);

// Checks one query text as a run would compile it: the engine's reason for rejecting it, naming the query,
// or empty when it is good.
QString checkQuery(const QString& text);
