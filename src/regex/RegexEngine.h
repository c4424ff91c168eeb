#pragma once
// Regular-expression matching for the extraction run: a pattern is compiled once into a matcher, and the
// matcher reports every non-overlapping match of a text in text order, the way global matching does in the
// ECMAScript dialect. A long text may be searched piece by piece (see TextSegment) with the same matches as
// one search of the whole text. A runaway search ends in a failure text, never in a hang.

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>

// Gives each match as its start offset and length in UTF-16 code units of the searched text.
using MatchCallback = std::function<void(qsizetype start, qsizetype length)>;

// The matches are those of one loop of search calls over the whole text: each call starts where the last
// match ended (one code unit further after an empty match) and gives the first match from there. A search
// that goes on after a piece of text, or cut into stretches, goes on inside the same call: \G holds only where
// the call began, and (*COMMIT) and (*SKIP) act as in one uninterrupted call.
inline constexpr qsizetype kCallStartsAtFrom = std::numeric_limits<qsizetype>::max();

// One stretch of a longer text: the end of what came before (kept for look-behind and for a match that
// is still open), then new text.
struct TextSegment {
    QStringView text;
    qsizetype from = 0;      // where the search goes on, an offset in text
    bool atTextStart = true; // text[0] is the start of the whole text (^ and \A may match there)
    bool atTextEnd = true;   // nothing follows text; otherwise a match that may need what follows waits for it
    // Where the call the search goes on in began: from (kCallStartsAtFrom), or an offset before it that the
    // last search gave back; a negative one lies before the text held, further back than a look-behind reaches.
    qsizetype callStart = kCallStartsAtFrom;
};

struct SegmentSearch {
    // Where the search goes on once more text follows: the start of a match that may reach into the text
    // to come, else the end of text (or past it); for a pattern whose call must be searched again whole
    // (callKept), the start of that call.
    qsizetype resumeAt = 0;
    bool stopped = false;    // the stop flag was raised; resumeAt is where the search stood
    QString failure;         // the engine gave up (match limit, stack limit); empty otherwise
    qsizetype callStart = 0; // where the call the search stands in began (at or before resumeAt)
    bool callKept = false;   // the next search goes over the whole call again, from callStart
};

class RegexMatcher {
public:
    RegexMatcher() = default;
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;
    virtual ~RegexMatcher() = default;

    // Calls onMatch for each match that starts at or after segment.from and can be told without the text
    // that follows, first to last; after an empty match the next search starts one code unit further on.
    // The matches found before a failure or a stop have been given by then. A raised stop flag ends the
    // search soon, between two calls of the engine.
    virtual SegmentSearch search(const TextSegment& segment, const MatchCallback& onMatch,
                                 const std::atomic<bool>* stop = nullptr) = 0;

    // How many code units before a search's start position a match may look at (look-behind, \b), with
    // one to spare: a piece-by-piece search keeps at least this much of the text before it.
    virtual qsizetype lookBehindReach() const = 0;

    // The capture groups of the match being given to onMatch, for an engine made to read them back (others
    // have none): group n's start in the searched text and its length, the start -1 when it is unset.
    virtual int groupCount() const { return 0; }
    virtual std::pair<qsizetype, qsizetype> group(int number) const
    {
        Q_UNUSED(number);
        return {-1, 0};
    }
    // Each group's name by number (0 is the whole match), empty for a group without one.
    virtual QStringList groupNames() const { return {}; }

    // The one text every match is, unit for unit, where the pattern matches nothing else (a plain-text query); its
    // matches are then its occurrences, each search going on at the end of the last, and a scan for many such
    // texts at once may stand in for search(). None otherwise.
    virtual std::optional<QString> plainText() const { return std::nullopt; }

    // Every match of a whole text; gives the empty string, or the engine's failure text when it gave up.
    QString forEachMatch(QStringView text, const MatchCallback& onMatch)
    {
        return search(TextSegment{text, 0, true, true}, onMatch).failure;
    }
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
        qsizetype errorOffset = -1;            // where in the pattern the engine stopped reading it, or -1
    };

    // Compiles the pattern: case-sensitive, ^ and $ only at the very start and end of the text. A matcher
    // may share the engine's working memory, so it must not outlive the engine, and only one matcher
    // searches at a time.
    virtual Compiled compile(const QString& pattern) = 0;
};
