#include "extract/PieceSearch.h"

#include "extract/FileChunks.h"
#include "extract/PlainQueryScan.h"

#include <algorithm>
#include <string>

namespace {
// A lent text buffer that grew past this for a long match is let go at the end rather than kept.
constexpr qsizetype kLargestKeptBuffer = 4 * kChunkSize;
} // namespace

PieceSearch::PieceSearch(std::vector<RegexMatcher*> matchers, const std::atomic<bool>* stop, qsizetype maxMatchLength,
                         QString* textBuffer, MatchDetailsWanted wanted, const PlainQueryScan* plainScan)
    : m_stop(stop)
    , m_maxMatchLength(maxMatchLength)
    , m_text(textBuffer ? *textBuffer : m_ownText)
    , m_wanted(wanted)
{
    m_text.resize(0);
    m_queries.reserve(matchers.size());
    bool anyPlain = false;
    for (RegexMatcher* matcher : matchers) {
        Query query;
        query.matcher = matcher;
        query.done = matcher == nullptr;
        // A text longer than a match may be is left to the search, which fails the query as it should.
        if (plainScan && matcher) {
            const int text = plainScan->textOf(static_cast<int>(m_queries.size()));
            if (text >= 0 && plainScan->length(text) <= m_maxMatchLength) {
                query.plainText = text;
                anyPlain = true;
            }
        }
        m_queries.push_back(query);
    }
    if (anyPlain) {
        m_plain = plainScan;
        m_found.resize(static_cast<size_t>(plainScan->textCount()));
    }
}

// A query whose open match is short is searched with every piece; a long one waits until the text after
// it has grown as much as the match, so a match of n units costs O(n) in all, not O(n^2 / piece).
bool PieceSearch::due(const Query& query) const
{
    const qint64 open = query.searchedTo - query.resumeAt;
    return open < kChunkSize || textEnd() - query.searchedTo >= open || textEnd() - query.resumeAt > m_maxMatchLength;
}

// Whether the query's open match (or the call it keeps) has grown past the longest allowed.
bool PieceSearch::overlong(const Query& query) const
{
    return textEnd() - query.resumeAt > m_maxMatchLength;
}

void PieceSearch::add(QStringView piece, const Events& events)
{
    if (m_stopped || m_finished)
        return;
    append(piece);
    searchDue(events);
}

void PieceSearch::addLast(QStringView piece, const Events& events)
{
    if (m_stopped || m_finished)
        return;
    append(piece);
    addedLast(events);
}

QString& PieceSearch::openTail()
{
    if (!m_stopped && !m_finished)
        letGo();
    m_tailStart = m_text.size();
    return m_text;
}

void PieceSearch::addTail(const Events& events, bool last)
{
    if (m_stopped || m_finished) {
        m_text.truncate(m_tailStart);
        return;
    }
    m_anyPiece = true;
    if (last)
        addedLast(events);
    else
        searchDue(events);
}

void PieceSearch::addedLast(const Events& events)
{
    // A query whose open match may now be longer than allowed is searched as add() does it, so that it
    // fails the same way.
    const bool anyOverlong = std::any_of(m_queries.begin(), m_queries.end(), [&](const Query& query) {
        if (query.done)
            return false;
        if (query.plainText >= 0)
            return textEnd() - plainResumeAt(query) > m_maxMatchLength;
        return overlong(query);
    });
    if (anyOverlong)
        searchDue(events);
    finish(events);
}

void PieceSearch::searchDue(const Events& events)
{
    scanPlainTexts();
    for (int index = 0; index < static_cast<int>(m_queries.size()) && !m_stopped; ++index) {
        const Query& query = m_queries[static_cast<size_t>(index)];
        if (query.done)
            continue;
        if (query.plainText >= 0)
            givePlainMatches(index, events);
        else if (due(query))
            searchQuery(index, false, events);
    }
    letGoOfPlainMatches();
}

void PieceSearch::scanPlainTexts()
{
    if (!m_plain || m_scannedTo >= textEnd())
        return;
    const auto* text = reinterpret_cast<const char16_t*>(m_text.constData());
    const qint64 base = m_base;
    m_plain->scan().scan(text, static_cast<qsizetype>(m_scannedTo - base), m_text.size(), m_plainState,
                         [&](int found, qsizetype end) {
                             std::vector<qint64>& ends = m_found[static_cast<size_t>(found)];
                             if (ends.empty())
                                 m_foundTexts.push_back(found);
                             ends.push_back(base + end);
                         });
    m_scannedTo = textEnd();
}

void PieceSearch::letGoOfPlainMatches()
{
    for (const int text : m_foundTexts)
        m_found[static_cast<size_t>(text)].clear();
    m_foundTexts.clear();
}

// The occurrences the last scan found of the query's text, each one that starts where its last match ended or
// later: the matches a search of its own would give now, whatever the text to come, since an occurrence ends
// where it is found.
void PieceSearch::givePlainMatches(int index, const Events& events)
{
    Query& query = m_queries[static_cast<size_t>(index)];
    if (m_stop && m_stop->load(std::memory_order_relaxed)) {
        m_stopped = true;
        query.done = true;
        return;
    }
    const qsizetype length = m_plain->length(query.plainText);
    for (const qint64 end : m_found[static_cast<size_t>(query.plainText)]) {
        const qint64 start = end - length;
        if (start < query.nextStart)
            continue;
        const auto inText = static_cast<qsizetype>(start - m_base);
        if (m_wanted.groups || m_wanted.positions)
            fillDetails(query, inText);
        events.match(index, start, QStringView(m_text).sliced(inText, length));
        query.nextStart = end;
    }
    // Text from here on may still hold the start of a match (and the look-behind reach before it).
    query.resumeAt = std::max(query.nextStart, textEnd() - length + 1);
    query.callStart = query.resumeAt;
    query.searchedTo = textEnd();
}

// Where a search of its own would have gone on after the text scanned so far: the earliest place after its last
// match from which the rest of that text begins the query's text (a partial match), else that text's end. It
// decides, as for every other query, whether the last piece is first searched as one more text may follow.
qint64 PieceSearch::plainResumeAt(const Query& query) const
{
    const std::u16string& text = m_plain->text(query.plainText);
    const auto length = static_cast<qint64>(text.size());
    const auto* units = reinterpret_cast<const char16_t*>(m_text.constData());
    for (qint64 at = std::max({query.nextStart, m_scannedTo - length + 1, m_base}); at < m_scannedTo; ++at) {
        const qint64 open = m_scannedTo - at;
        if (std::char_traits<char16_t>::compare(units + (at - m_base), text.data(), static_cast<size_t>(open)) == 0)
            return at;
    }
    return m_scannedTo;
}

void PieceSearch::append(QStringView piece)
{
    letGo();
    m_text.append(piece);
    m_anyPiece = true;
}

// Lets go of the text no query needs any more.
void PieceSearch::letGo()
{
    qint64 keepFrom = textEnd();
    for (const Query& query : m_queries) {
        if (query.done)
            continue;
        // A search may go over its call again from the call's start where that is within a look-behind's reach,
        // and a look-behind from there needs the text before it.
        const qint64 reach = query.matcher->lookBehindReach();
        const qint64 from = query.resumeAt - query.callStart <= reach ? query.callStart : query.resumeAt;
        keepFrom = std::min(keepFrom, from - reach);
    }
    keepFrom = std::max(keepFrom, m_base);
    if (keepFrom > m_base) {
        // A query's place is moved over the text let go, while it is still there to count.
        if (m_wanted.positions)
            for (Query& query : m_queries)
                if (!query.done && query.place.at < keepFrom)
                    advance(query.place, keepFrom);
        m_text.remove(0, static_cast<qsizetype>(keepFrom - m_base));
        m_base = keepFrom;
    }
}

void PieceSearch::finish(const Events& events)
{
    // An empty text gives no rows at all, as an empty file always has.
    if (!m_anyPiece || m_finished)
        return;
    m_finished = true;
    scanPlainTexts();
    for (int index = 0; index < static_cast<int>(m_queries.size()) && !m_stopped; ++index) {
        const Query& query = m_queries[static_cast<size_t>(index)];
        if (query.done)
            continue;
        if (query.plainText >= 0)
            givePlainMatches(index, events);
        else
            searchQuery(index, true, events);
    }
    letGoOfPlainMatches();
    if (m_text.capacity() > kLargestKeptBuffer)
        m_text = QString();
    else
        m_text.resize(0);
}

void PieceSearch::searchQuery(int index, bool atEnd, const Events& events)
{
    Query& query = m_queries[static_cast<size_t>(index)];
    // The call's start as the engine sees it: before the text held, it lies further back than a look-behind
    // from the resuming place can reach.
    const qsizetype callStart = query.callStart >= m_base ? static_cast<qsizetype>(query.callStart - m_base) : -1;
    const TextSegment segment{m_text, static_cast<qsizetype>(query.resumeAt - m_base), m_base == 0, atEnd, callStart};
    // A match that ends within one search may be longer than the open matches checked between pieces are
    // let grow; the limit holds for it too, to the character. The matches after it are not the query's.
    bool overlongMatch = false;
    const SegmentSearch outcome = query.matcher->search(
        segment,
        [&](qsizetype start, qsizetype length) {
            if (overlongMatch)
                return;
            const QStringView text = QStringView(m_text).sliced(start, length);
            if (text.size() > m_maxMatchLength) {
                overlongMatch = true;
                return;
            }
            if (m_wanted.groups || m_wanted.positions)
                fillDetails(query, start);
            events.match(index, m_base + start, text);
        },
        m_stop);
    query.callKept = outcome.callKept;
    query.resumeAt = query.callKept ? m_base + outcome.resumeAt : m_base + std::max(outcome.resumeAt, segment.from);
    if (outcome.callStart >= 0)
        query.callStart = m_base + outcome.callStart;
    query.searchedTo = textEnd();
    if (outcome.stopped) {
        m_stopped = true;
        query.done = true;
    } else if (!outcome.failure.isEmpty()) {
        query.done = true;
        events.failure(index, outcome.failure);
    } else if (overlongMatch || (!atEnd && overlong(query))) {
        query.done = true;
        events.failure(index, query.callKept && query.resumeAt == query.callStart
                                  ? QStringLiteral("A search with \\G or (*COMMIT) went %1 characters without a match")
                                        .arg(m_maxMatchLength)
                                  : QStringLiteral("A match is longer than %1 characters").arg(m_maxMatchLength));
    }
}

// Counts the lines and columns of the text from place to to, both within the text held. A column is a
// character: a surrogate pair counts once.
void PieceSearch::advance(Place& place, qint64 to) const
{
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.constData());
    const char16_t* from = text + (place.at - m_base);
    const char16_t* end = text + (to - m_base);
    const char16_t* lineStart = from;
    for (const char16_t* p = from; p < end; ++p) {
        if (*p == u'\n') {
            ++place.line;
            lineStart = p + 1;
            place.column = 1;
        }
    }
    for (const char16_t* p = lineStart; p < end; ++p)
        place.column += !QChar::isLowSurrogate(*p) || p == text || !QChar::isHighSurrogate(p[-1]);
    place.at = to;
}

void PieceSearch::fillDetails(Query& query, qsizetype start)
{
    if (m_wanted.positions) {
        advance(query.place, m_base + start);
        m_details.line = query.place.line;
        m_details.column = query.place.column;
    }
    if (m_wanted.groups) {
        const int count = query.matcher->groupCount();
        m_details.groups.resize(static_cast<size_t>(count));
        for (int number = 1; number <= count; ++number) {
            const auto [groupStart, length] = query.matcher->group(number);
            std::optional<QStringView>& slot = m_details.groups[static_cast<size_t>(number) - 1];
            if (groupStart < 0)
                slot.reset();
            else
                slot = QStringView(m_text).sliced(groupStart, length);
        }
    }
}
