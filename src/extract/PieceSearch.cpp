#include "extract/PieceSearch.h"

#include "extract/FileChunks.h"

#include <algorithm>

namespace {
// A lent text buffer that grew past this for a long match is let go at the end rather than kept.
constexpr qsizetype kLargestKeptBuffer = 4 * kChunkSize;

bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length in UTF-16 code units of valid UTF-8: a code unit for each character, two for one beyond U+FFFF.
qint64 utf16Length(QByteArrayView text)
{
    qint64 units = 0;
    for (const char byte : text)
        units += !continuesCharacter(byte) + (static_cast<unsigned char>(byte) >= 0xF0);
    return units;
}

SegmentSearch searchWith(RegexMatcher& matcher, const TextSegment& segment, const MatchCallback& onMatch,
                         const std::atomic<bool>* stop)
{
    return matcher.search(segment, onMatch, stop);
}

SegmentSearch searchWith(RegexMatcher& matcher, const Utf8Segment& segment, const MatchCallback& onMatch,
                         const std::atomic<bool>* stop)
{
    return matcher.searchUtf8(segment, onMatch, stop);
}
} // namespace

template <typename Form>
BasicPieceSearch<Form>::BasicPieceSearch(std::vector<RegexMatcher*> matchers, const std::atomic<bool>* stop,
                                         qsizetype maxMatchLength, Text* textBuffer, MatchDetailsWanted wanted)
    : m_stop(stop)
    , m_maxMatchLength(maxMatchLength)
    , m_text(textBuffer ? *textBuffer : m_ownText)
    , m_wanted(wanted)
{
    m_text.resize(0);
    m_queries.reserve(matchers.size());
    for (RegexMatcher* matcher : matchers) {
        Query query;
        query.matcher = matcher;
        query.done = matcher == nullptr;
        m_queries.push_back(query);
    }
}

// Where the query's search goes on, in UTF-16 code units. In UTF-8 it is counted back from the end of the
// text, and only when a length is needed that the bytes alone cannot settle: a long open match.
template <typename Form> qint64 BasicPieceSearch<Form>::resumeUnits(Query& query)
{
    if constexpr (!Form::utf8) {
        return query.resumeAt;
    } else {
        if (query.resumeUnits < 0) {
            const qint64 from = std::min(query.resumeAt, textEnd());
            query.resumeUnits =
                m_endUnits - utf16Length(QByteArrayView(m_text).sliced(from - m_base)) + (query.resumeAt - from);
        }
        return query.resumeUnits;
    }
}

// A query whose open match is short is searched with every piece; a long one waits until the text after
// it has grown as much as the match, so a match of n units costs O(n) in all, not O(n^2 / piece). A UTF-8
// byte is never less than a code unit, so a short stretch of bytes is a short stretch of code units.
template <typename Form> bool BasicPieceSearch<Form>::due(Query& query)
{
    if (query.searchedTo - query.resumeAt < kChunkSize)
        return true;
    const qint64 resume = resumeUnits(query);
    const qint64 open = query.searchedToUnits - resume;
    return open < kChunkSize || m_endUnits - query.searchedToUnits >= open || m_endUnits - resume > m_maxMatchLength;
}

// Whether the query's open match has grown past the longest allowed.
template <typename Form> bool BasicPieceSearch<Form>::overlong(Query& query)
{
    return textEnd() - query.resumeAt > m_maxMatchLength && m_endUnits - resumeUnits(query) > m_maxMatchLength;
}

template <typename Form> void BasicPieceSearch<Form>::add(View piece, const Events& events, qsizetype units)
{
    if (m_stopped || m_finished)
        return;
    append(piece, units);
    searchDue(events);
}

template <typename Form> void BasicPieceSearch<Form>::addLast(View piece, const Events& events, qsizetype units)
{
    if (m_stopped || m_finished)
        return;
    append(piece, units);
    addedLast(events);
}

template <typename Form> typename BasicPieceSearch<Form>::Text& BasicPieceSearch<Form>::openTail()
{
    if (!m_stopped && !m_finished)
        letGo();
    m_tailStart = m_text.size();
    return m_text;
}

template <typename Form> void BasicPieceSearch<Form>::addTail(const Events& events, bool last, qsizetype units)
{
    if (m_stopped || m_finished) {
        m_text.truncate(m_tailStart);
        return;
    }
    appended(m_tailStart, units);
    if (last)
        addedLast(events);
    else
        searchDue(events);
}

template <typename Form> void BasicPieceSearch<Form>::addedLast(const Events& events)
{
    // A query whose open match may now be longer than allowed is searched as add() does it, so that it
    // fails the same way.
    const bool anyOverlong =
        std::any_of(m_queries.begin(), m_queries.end(), [&](Query& query) { return !query.done && overlong(query); });
    if (anyOverlong)
        searchDue(events);
    finish(events);
}

template <typename Form> void BasicPieceSearch<Form>::searchDue(const Events& events)
{
    for (int index = 0; index < static_cast<int>(m_queries.size()) && !m_stopped; ++index)
        if (!m_queries[static_cast<size_t>(index)].done && due(m_queries[static_cast<size_t>(index)]))
            searchQuery(index, false, events);
}

template <typename Form> void BasicPieceSearch<Form>::append(View piece, qsizetype units)
{
    letGo();
    const qsizetype from = m_text.size();
    m_text.append(piece);
    appended(from, units);
}

// Lets go of the text no query needs any more.
template <typename Form> void BasicPieceSearch<Form>::letGo()
{
    qint64 keepFrom = textEnd();
    for (const Query& query : m_queries) {
        if (!query.done) {
            const qsizetype reach =
                Form::utf8 ? query.matcher->lookBehindReachUtf8() : query.matcher->lookBehindReach();
            keepFrom = std::min(keepFrom, query.resumeAt - reach);
        }
    }
    keepFrom = std::max(keepFrom, m_base);
    if constexpr (Form::utf8) {
        // The kept text starts with a whole character.
        while (keepFrom > m_base && keepFrom < textEnd() && continuesCharacter(m_text[keepFrom - m_base]))
            --keepFrom;
    }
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

// Counts the piece now at the text's end from from.
template <typename Form> void BasicPieceSearch<Form>::appended(qsizetype from, qsizetype units)
{
    if constexpr (Form::utf8)
        m_endUnits += units >= 0 ? units : utf16Length(View(m_text).sliced(from));
    else
        m_endUnits += m_text.size() - from;
    m_anyPiece = true;
}

template <typename Form> void BasicPieceSearch<Form>::finish(const Events& events)
{
    // An empty text gives no rows at all, as an empty file always has.
    if (!m_anyPiece || m_finished)
        return;
    m_finished = true;
    for (int index = 0; index < static_cast<int>(m_queries.size()) && !m_stopped; ++index)
        if (!m_queries[static_cast<size_t>(index)].done)
            searchQuery(index, true, events);
    if (m_text.capacity() > kLargestKeptBuffer)
        m_text = Text();
    else
        m_text.resize(0);
}

// The text in UTF-16: the text itself, or its UTF-8 decoded into buffer.
template <typename Form> QStringView BasicPieceSearch<Form>::utf16(View text, QString& buffer)
{
    if constexpr (Form::utf8) {
        buffer.resize(0);
        m_decoder.decode(text.data(), text.size(), buffer, true);
        return buffer;
    } else {
        Q_UNUSED(buffer);
        return text;
    }
}

template <typename Form> void BasicPieceSearch<Form>::searchQuery(int index, bool atEnd, const Events& events)
{
    Query& query = m_queries[static_cast<size_t>(index)];
    if constexpr (Form::utf8) {
        // A search that ended with an empty match at the end of the text goes on one character further: one
        // byte past the end then falls inside the character the new text begins with, and the next starts on
        // the byte that begins one.
        while (query.resumeAt > m_base && query.resumeAt < textEnd() &&
               continuesCharacter(m_text[query.resumeAt - m_base])) {
            ++query.resumeAt;
            query.resumeUnits = -1;
        }
    }
    const BasicTextSegment<View> segment{m_text, static_cast<qsizetype>(query.resumeAt - m_base), m_base == 0, atEnd};
    const SegmentSearch outcome = searchWith(
        *query.matcher, segment,
        [&](qsizetype start, qsizetype length) {
            if (m_wanted.groups || m_wanted.positions)
                fillDetails(query, start);
            events.match(index, m_base + start, utf16(View(m_text).sliced(start, length), m_matchText));
        },
        m_stop);
    const qint64 resumeAt = m_base + std::max(outcome.resumeAt, segment.from);
    if (resumeAt != query.resumeAt) {
        query.resumeAt = resumeAt;
        query.resumeUnits = -1;
    }
    query.searchedTo = textEnd();
    query.searchedToUnits = m_endUnits;
    if (outcome.stopped) {
        m_stopped = true;
        query.done = true;
    } else if (!outcome.failure.isEmpty()) {
        query.done = true;
        events.failure(index, outcome.failure);
    } else if (!atEnd && overlong(query)) {
        query.done = true;
        events.failure(index, QStringLiteral("A match is longer than %1 characters").arg(m_maxMatchLength));
    }
}

// Counts the lines and columns of the text from place to to, both within the text held. A column is a
// character: a surrogate pair, or the bytes of one UTF-8 sequence, count once.
template <typename Form> void BasicPieceSearch<Form>::advance(Place& place, qint64 to) const
{
    if constexpr (Form::utf8) {
        const char* text = m_text.constData();
        const char* from = text + (place.at - m_base);
        const char* end = text + (to - m_base);
        const char* lineStart = from;
        for (const char* p = from; p < end; ++p) {
            if (*p == '\n') {
                ++place.line;
                lineStart = p + 1;
                place.column = 1;
            }
        }
        for (const char* p = lineStart; p < end; ++p)
            place.column += !continuesCharacter(*p);
    } else {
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
    }
    place.at = to;
}

template <typename Form> void BasicPieceSearch<Form>::fillDetails(Query& query, qsizetype start)
{
    if (m_wanted.positions) {
        advance(query.place, m_base + start);
        m_details.line = query.place.line;
        m_details.column = query.place.column;
    }
    if (m_wanted.groups) {
        const int count = query.matcher->groupCount();
        m_details.groups.resize(static_cast<size_t>(count));
        if (m_groupTexts.size() < static_cast<size_t>(count))
            m_groupTexts.resize(static_cast<size_t>(count));
        for (int number = 1; number <= count; ++number) {
            const auto [groupStart, length] = query.matcher->group(number);
            std::optional<QStringView>& slot = m_details.groups[static_cast<size_t>(number) - 1];
            if (groupStart < 0)
                slot.reset();
            else
                slot = utf16(View(m_text).sliced(groupStart, length), m_groupTexts[static_cast<size_t>(number) - 1]);
        }
    }
}

template class BasicPieceSearch<Utf16Pieces>;
template class BasicPieceSearch<Utf8Pieces>;
