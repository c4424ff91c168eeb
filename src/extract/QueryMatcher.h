#pragma once
// Runs query texts over chunks for one extraction run: each distinct text is compiled once (a rejected one
// keeps its error), and the matches of a chunk are collected as offsets, all or none.

#include "platform/RegexEngine.h"

#include <functional>
#include <memory>
#include <QHashFunctions>
#include <QString>
#include <unordered_map>
#include <vector>

struct MatchSpan {
    qsizetype start;
    qsizetype length;
};

// Makes the engine of one run (or of one look-ahead thread).
using RegexEngineFactory = std::function<std::unique_ptr<RegexEngine>()>;

// The default engine: PCRE2 with its standard limits.
std::unique_ptr<RegexEngine> makeDefaultRegexEngine();

// A query as a message names it: a very long one (a pattern of megabytes read from a query file) is cut
// after kShownQueryLength code units, with its length, so that the message stays one readable line.
inline constexpr qsizetype kShownQueryLength = 200;
QString shownQuery(const QString& pattern);

class QueryMatcher {
public:
    explicit QueryMatcher(std::unique_ptr<RegexEngine> engine);
    QueryMatcher(const QueryMatcher&) = delete;
    QueryMatcher& operator=(const QueryMatcher&) = delete;

    // Fills matches with every match of pattern in chunk, in text order. Gives the empty string, or the
    // description of the failure (a rejected pattern, a search that gave up), and then no matches.
    QString find(QStringView chunk, const QString& pattern, std::vector<MatchSpan>& matches);

private:
    struct TextHash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unique_ptr<RegexEngine> m_engine;
    std::unordered_map<QString, RegexEngine::Compiled, TextHash> m_compiled;
    std::vector<MatchSpan>* m_target = nullptr;
    MatchCallback m_collect;
};
