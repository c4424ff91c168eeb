#pragma once
// Searches one file's text with every query of a run while the text arrives in pieces, and gives exactly
// the matches that one search of the whole text would give: a match may run over any number of pieces, and
// ^, $, \A, \z, \b and look-behind see the whole text. Each query keeps its own place; the text before
// the earliest place still needed (less each query's look-behind reach) is let go, so memory stays bounded
// by the longest match allowed, never by the file.
//
// A match that is still open when the next piece arrives is searched again from its start; one that has
// grown long is searched again only once the text after it has grown as much, so the work stays linear.
// Each search goes on inside the engine's call it stopped in (see RegexEngine.h), so the rows are those of one
// loop of calls over the whole text however the text is cut.
//
// Plain-text queries a PlainQueryScan serves take no search of their own: one scan of each piece finds all their
// occurrences, and each such query gives those that start at or after the end of its last match, at the point
// in the order of queries where its search would have given them.

#include "regex/LiteralScan.h"
#include "regex/RegexEngine.h"

#include <atomic>
#include <functional>
#include <optional>
#include <QString>
#include <vector>

// The longest single match: one that grows past it is one failure of its query for the file, which then
// gives no more rows there.
inline constexpr qsizetype kMaxMatchLength = 8 * 1024 * 1024;

class PlainQueryScan;

// What a match may bring beside its text, each only when asked for.
struct MatchDetailsWanted {
    bool groups = false;    // the texts of its capture groups
    bool positions = false; // the line and column where it starts
};

struct MatchDetails {
    std::vector<std::optional<QStringView>> groups; // groups 1 to n; none where a group is unset
    qint64 line = 0;                                // from 1
    qint64 column = 0;                              // from 1, in characters (a surrogate pair is one)
};

// What a search gives: a match of query (its index in matchers) with its start in the whole text (in UTF-16
// code units), or the failure that ends the query for this text.
struct PieceSearchEvents {
    std::function<void(int query, qint64 start, QStringView match)> match;
    std::function<void(int query, const QString& failure)> failure;
};

class PieceSearch {
public:
    using Events = PieceSearchEvents;

    // matchers: one per query in list order, null for a query that gives nothing (a rejected one). stop, when raised,
    // ends the search soon; the matches given until then stay given. textBuffer, when given, holds the text for the
    // search's life, so that a thread searching file after file keeps one buffer. plainScan, when given, was made
    // for these matchers and finds the occurrences of the plain-text queries it serves; it must outlive the search.
    PieceSearch(std::vector<RegexMatcher*> matchers, const std::atomic<bool>* stop,
                qsizetype maxMatchLength = kMaxMatchLength, QString* textBuffer = nullptr,
                MatchDetailsWanted wanted = {}, const PlainQueryScan* plainScan = nullptr);

    // The next piece of the text: gives, query by query in list order, the matches it completes.
    void add(QStringView piece, const Events& events);
    // The end of the text: the matches that were waiting for more.
    void finish(const Events& events);
    // The last piece of the text: add() and finish() in one, without first searching the piece as one that
    // more text may follow (which keeps some of PCRE2's start-up optimisations from working). finish() does
    // nothing after it.
    void addLast(QStringView piece, const Events& events);
    // The same without copying the piece: openTail() lets go of the text no query needs any more and gives the
    // buffer, to whose end the caller appends the next piece in place; addTail() then takes what was appended
    // as add() or addLast() takes a piece. A reader that writes straight into the buffer spares a copy of the
    // whole text.
    QString& openTail();
    void addTail(const Events& events, bool last);

    bool stopped() const { return m_stopped; }
    // Inside Events::match: what was asked for of the match being given.
    const MatchDetails& details() const { return m_details; }

private:
    // A place in the whole text with its line and column, moved only forward.
    struct Place {
        qint64 at = 0;
        qint64 line = 1;
        qint64 column = 1;
    };
    struct Query {
        RegexMatcher* matcher = nullptr;
        Place place;           // the start of its last match, or a place before what the text still holds
        qint64 resumeAt = 0;   // where its search goes on, in the whole text
        qint64 callStart = 0;  // where the engine's call that search goes on in began
        bool callKept = false; // the search goes over that whole call again
        qint64 searchedTo = 0; // the end of the text when it was last searched
        bool done = false;     // rejected, failed or stopped: no more searches
        int plainText = -1;    // its text in the plain scan, or -1: it is searched on its own
        qint64 nextStart = 0;  // plain text: where its next match may start (the end of its last)
    };
    void append(QStringView piece);
    void letGo();
    void addedLast(const Events& events);
    void searchDue(const Events& events);
    bool due(const Query& query) const;
    bool overlong(const Query& query) const;
    void advance(Place& place, qint64 to) const;
    void fillDetails(Query& query, qsizetype start);
    void searchQuery(int index, bool atEnd, const Events& events);
    void scanPlainTexts();
    void givePlainMatches(int index, const Events& events);
    qint64 plainResumeAt(const Query& query) const;
    void letGoOfPlainMatches();
    qint64 textEnd() const { return m_base + m_text.size(); }

    std::vector<Query> m_queries;
    const std::atomic<bool>* m_stop;
    qsizetype m_maxMatchLength;
    QString m_ownText;
    QString& m_text;           // the part of the whole text still needed, then the newest piece
    qint64 m_base = 0;         // where m_text begins in the whole text
    qsizetype m_tailStart = 0; // where openTail() left the text's end
    bool m_anyPiece = false;
    bool m_finished = false;
    MatchDetailsWanted m_wanted;
    MatchDetails m_details;
    bool m_stopped = false;

    const PlainQueryScan* m_plain = nullptr;
    LiteralScan::State m_plainState = LiteralScan::kStart;
    qint64 m_scannedTo = 0;                   // the plain scan has gone over the text before this
    std::vector<std::vector<qint64>> m_found; // by plain text: the ends of its occurrences not given yet
    std::vector<int> m_foundTexts;            // the plain texts with occurrences in m_found
};
