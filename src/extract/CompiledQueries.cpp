/*
 * Compiles query texts through one regex engine and caches each distinct text's result, so a text
 * that repeats across files or list rows is compiled only once. Both matchersFor and rejection go
 * through the private compiled lookup, which fills the cache on first use. When matchers are not
 * kept, the cache holds only the outcome and the error. Free helpers build the engines, read group
 * names, shorten long queries for messages, trim outer spaces and check a single query with a
 * fresh default engine.
 */
#include "extract/CompiledQueries.h"

#include "regex/Pcre2RegexEngine.h"

std::unique_ptr<RegexEngine> makeDefaultRegexEngine()
{
    return std::make_unique<Pcre2RegexEngine>();
}

std::unique_ptr<RegexEngine> makeGroupReadingRegexEngine()
{
    Pcre2Options options;
    options.readGroups = true;
    // Default limits, with capture groups read back for each match.
    return std::make_unique<Pcre2RegexEngine>(Pcre2Limits{}, options);
}

QList<QStringList> queryGroupNames(const QStringList& queries, const RegexEngineFactory& engineFactory)
{
    CompiledQueries compiled(engineFactory());
    QList<QStringList> names;
    for (const QString& query : queries) {
        const std::vector<RegexMatcher*> matchers = compiled.matchersFor({query});
        // matchersFor gets a one-element list here, so front is this query's matcher, null when
        // the engine rejected it.
        names << (matchers.front() ? matchers.front()->groupNames() : QStringList());
    }
    return names;
}

CompiledQueries::CompiledQueries(std::unique_ptr<RegexEngine> engine)
    : m_engine(std::move(engine))
{
}

const RegexEngine::Compiled& CompiledQueries::compiled(const QString& pattern)
{
    auto found = m_compiled.find(pattern);
    if (found == m_compiled.end()) {
        // With no engine, every pattern is cached as rejected with this reason.
        RegexEngine::Compiled compiled =
            m_engine ? m_engine->compile(pattern)
                     : RegexEngine::Compiled{nullptr, QStringLiteral("No regular-expression engine")};
        // Only the matcher is dropped; the error stays, so rejection still answers from the cache.
        if (!m_keepsMatchers)
            compiled.matcher.reset();
        // References handed out stay valid after later inserts, since unordered_map does not move
        // its elements on rehash.
        found = m_compiled.emplace(pattern, std::move(compiled)).first;
    }
    return found->second;
}

std::vector<RegexMatcher*> CompiledQueries::matchersFor(const QueryTexts& patterns)
{
    std::vector<RegexMatcher*> matchers;
    matchers.reserve(patterns.size());
    for (const std::optional<QString>& pattern : patterns)
        matchers.push_back(pattern ? compiled(*pattern).matcher.get() : nullptr);
    return matchers;
}

QString CompiledQueries::rejection(const QString& pattern)
{
    const RegexEngine::Compiled& result = compiled(pattern);
    // With matchers let go, success shows only as an empty error.
    if (result.matcher || (!m_keepsMatchers && result.error.isEmpty()))
        return {};
    return result.error + QStringLiteral("; query: ") + shownQuery(pattern);
}

QString shownQuery(const QString& pattern)
{
    if (pattern.size() <= kShownQueryLength)
        return pattern;
    qsizetype cut = kShownQueryLength;
    // Keeps a surrogate pair whole: if the 200th unit is a high surrogate, only 199 units are
    // kept, followed by "… (N characters)", where N counts code units.
    if (pattern[cut - 1].isHighSurrogate())
        --cut;
    return pattern.left(cut) + QStringLiteral("\u2026 (%1 characters)").arg(pattern.size());
}

QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    // Returns the input itself when there is nothing to trim; a text of only spaces gives an empty
    // slice.
    if (first == 0 && last == text.size())
        return text;
    return text.sliced(first, last - first);
}

QString checkQuery(const QString& text)
{
    // Trimmed as the window trims, so the check matches what a run compiles.
    return CompiledQueries(makeDefaultRegexEngine()).rejection(trimSpaces(text));
}
