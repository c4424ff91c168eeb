/*
 * Keeps one compiled form per distinct pattern and runs it over a chunk. The callback made in the
 * constructor pushes each match into whatever vector m_target points at, and find points it at the
 * caller's vector only for the duration of one search.
 */
#include "extract/QueryMatcher.h"

#include "platform/Pcre2RegexEngine.h"

std::unique_ptr<RegexEngine> makeDefaultRegexEngine()
{
    return std::make_unique<Pcre2RegexEngine>();
}

QString shownQuery(const QString& pattern)
{
    if (pattern.size() <= kShownQueryLength)
        return pattern;
    qsizetype cut = kShownQueryLength;
    // Keeps a surrogate pair whole: if unit 200 is a high surrogate the cut falls at 199, and a
    // 300-unit pattern shows its first units followed by "… (300 characters)".
    if (pattern[cut - 1].isHighSurrogate())
        --cut;
    return pattern.left(cut) + QStringLiteral("\u2026 (%1 characters)").arg(pattern.size());
}

QueryMatcher::QueryMatcher(std::unique_ptr<RegexEngine> engine)
    : m_engine(std::move(engine))
    , m_collect([this](qsizetype start, qsizetype length) {
        m_target->push_back({start, length});
    })
{
}

QString QueryMatcher::find(QStringView chunk, const QString& pattern, std::vector<MatchSpan>& matches)
{
    matches.clear();
    if (!m_engine)
        return QStringLiteral("No regular-expression engine");
    auto found = m_compiled.find(pattern);
    if (found == m_compiled.end())
        found = m_compiled.emplace(pattern, m_engine->compile(pattern)).first;
    const RegexEngine::Compiled& compiled = found->second;
    if (!compiled.matcher)
        return compiled.error + QStringLiteral("; query: ") + shownQuery(pattern);
    m_target = &matches;
    const QString failure = compiled.matcher->forEachMatch(chunk, m_collect);
    // Clearing m_target after the search means the callback has no target once find has returned.
    m_target = nullptr;
    if (failure.isEmpty())
        return {};
    // A search that gave up gives no rows at all for this chunk, as a failed execution would.
    matches.clear();
    return failure + QStringLiteral("; query: ") + shownQuery(pattern);
}
