#pragma once
// Regular-expression matching for the extraction run: a pattern is compiled once into a matcher, and the
// matcher reports every non-overlapping match of a text in text order, the way global matching does in the
// ECMAScript dialect. A runaway search ends in a failure text, never in a hang.

#include <functional>
#include <memory>
#include <QString>
#include <QStringView>

// Gives each match as its start offset and length in UTF-16 code units of the searched text.
using MatchCallback = std::function<void(qsizetype start, qsizetype length)>;

class RegexMatcher {
public:
    RegexMatcher() = default;
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;
    virtual ~RegexMatcher() = default;

    // Calls onMatch for each match of the whole text, first to last. After an empty match the next search
    // starts one code unit further on. Gives the empty string when the text was searched to its end, or the
    // engine's failure text (match limit, stack limit) when a search gave up; the matches found before the
    // failure have been given by then.
    virtual QString forEachMatch(QStringView text, const MatchCallback& onMatch) = 0;
};

class RegexEngine {
public:
    RegexEngine() = default;
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;
    virtual ~RegexEngine() = default;

    // A compiled pattern, or the reason the engine rejects it.
    struct Compiled {
        std::unique_ptr<RegexMatcher> matcher; // null when rejected
        QString error;                         // the description of the rejection
    };

    // Compiles the pattern: case-sensitive, ^ and $ only at the very start and end of the text. A matcher
    // may share the engine's working memory, so it must not outlive the engine, and only one matcher
    // searches at a time.
    virtual Compiled compile(const QString& pattern) = 0;
};
