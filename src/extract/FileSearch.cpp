#include "extract/FileSearch.h"

#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"

#include <algorithm>

namespace {
// Searched pieces held together go on once their rows hold this many code units.
constexpr qsizetype kRowTextHandedOn = 64 * 1024;

// Hands the reader's failures on as pieces of their own, so they come out where the run reaches them.
class ForwardingFailures final : public SearchFailures {
public:
    explicit ForwardingFailures(std::function<void(SearchedPiece&&)> forward)
        : m_forward(std::move(forward))
    {
    }
    void failed(const SearchFailure& failure) override
    {
        SearchedPiece piece;
        piece.kind = SearchedPiece::Kind::Report;
        piece.failure = failure;
        m_forward(std::move(piece));
    }

private:
    std::function<void(SearchedPiece&&)> m_forward;
};
} // namespace

void searchFile(const QString& path, const std::vector<RegexMatcher*>& matchers, const std::atomic<bool>* stop,
                const std::function<bool(SearchedPiece&&)>& deliver, const std::function<SearchedPiece()>& spare)
{
    FileSearchBuffers buffers;
    searchFile(path, matchers, stop, deliver, spare, buffers);
}

void searchFile(const QString& path, const std::vector<RegexMatcher*>& matchers, const std::atomic<bool>* stop,
                const std::function<bool(SearchedPiece&&)>& deliver, const std::function<SearchedPiece()>& spare,
                FileSearchBuffers& buffers, MatchDetailsWanted wanted, int piecesTogether, bool textOnly)
{
    const bool withDetails = wanted.groups || wanted.positions;
    bool goOn = true;
    const auto isStopped = [&] { return !goOn || (stop && stop->load(std::memory_order_relaxed)); };
    SearchedPiece current;
    bool holding = false; // current holds the rows of pieces not handed on yet
    int piecesHeld = 0;
    const auto handOn = [&] {
        if (holding && goOn)
            goOn = deliver(std::move(current));
        holding = false;
        piecesHeld = 0;
    };
    ForwardingFailures failures([&](SearchedPiece&& piece) {
        handOn(); // the rows found before the report come before it
        goOn = goOn && deliver(std::move(piece));
    });
    FileChunks reader(path, failures, &buffers.reading, stop, textOnly);
    // A binary file gives no rows: not even a query that matches the empty text may find one in it.
    if (reader.isBinary()) {
        SearchedPiece end;
        end.binary = true;
        deliver(std::move(end));
        return;
    }
    // A stream's rows go on piece by piece, as its text comes.
    if (reader.isStream())
        piecesTogether = 1;

    // A match's details go beside it: its place, and its groups' texts after its own.
    const auto addDetails = [&](const MatchDetails* details) {
        if (!withDetails)
            return;
        SearchedPiece::Detail detail;
        detail.firstGroup = static_cast<qsizetype>(current.groups.size());
        if (details) {
            detail.line = details->line;
            detail.column = details->column;
            detail.groupCount = static_cast<int>(details->groups.size());
            for (const std::optional<QStringView>& group : details->groups) {
                if (group) {
                    current.groups.push_back({current.texts.size(), group->size()});
                    current.texts.append(*group);
                } else {
                    current.groups.push_back({});
                }
            }
        }
        current.details.push_back(detail);
    };
    const auto startPiece = [&] {
        if (holding)
            return;
        current = spare();
        current.kind = SearchedPiece::Kind::Piece;
        current.endsFile = false;
        current.texts.resize(0);
        current.entries.clear();
        current.details.clear();
        current.groups.clear();
        holding = true;
    };

    // Reads each piece with next (false at the end) and hands it to search with feed(search, last, events).
    const auto searchPieces = [&](auto& search, const auto& next, const auto& feed) {
        const PieceSearchEvents events{
            [&](int query, qint64, QStringView match) {
                current.entries.push_back({query, current.texts.size(), match.size(), false});
                current.texts.append(match);
                addDetails(&search.details());
            },
            [&](int query, const QString& failure) {
                current.entries.push_back({query, current.texts.size(), failure.size(), true});
                current.texts.append(failure);
                addDetails(nullptr);
            }};
        while (!isStopped()) {
            if (!next()) {
                if (isStopped())
                    return;
                startPiece();
                search.finish(events);
                if (search.stopped())
                    return;
                // The last rows end the file; without any an End does.
                if (current.entries.empty())
                    holding = false;
                current.endsFile = holding;
                const bool ended = holding;
                handOn();
                if (goOn && !ended)
                    deliver(SearchedPiece{});
                return;
            }
            startPiece();
            feed(search, reader.atEnd(), events);
            if (search.stopped())
                return;
            if (++piecesHeld >= piecesTogether || current.texts.size() >= kRowTextHandedOn)
                handOn();
        }
    };

    // An 8-bit file is searched as UTF-8 where every query can take it: the same rows, without widening the
    // text. A query without a UTF-8 form keeps the whole file in UTF-16, so that each query's rows of a file
    // come from one form of its text.
    const bool utf8 = reader.isEightBit() && std::all_of(matchers.begin(), matchers.end(), [](RegexMatcher* matcher) {
                          return !matcher || matcher->searchesUtf8();
                      });
    if (utf8) {
        QByteArray& chunk = buffers.chunkUtf8;
        qsizetype units = 0;
        Utf8PieceSearch search(matchers, stop, kMaxMatchLength, &buffers.textUtf8, wanted);
        searchPieces(
            search, [&] { return reader.nextUtf8(chunk, units); },
            [&](Utf8PieceSearch& pieces, bool last, const PieceSearchEvents& events) {
                last ? pieces.addLast(chunk, events, units) : pieces.add(chunk, events, units);
            });
    } else {
        // Each piece is decoded straight onto the end of the text the search keeps.
        PieceSearch search(matchers, stop, kMaxMatchLength, &buffers.text, wanted);
        searchPieces(
            search, [&] { return reader.appendNext(search.openTail()); },
            [&](PieceSearch& pieces, bool last, const PieceSearchEvents& events) { pieces.addTail(events, last); });
    }
}
