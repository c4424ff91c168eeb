#include "extract/FileSearch.h"

#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"
#include "sources/FileInputs.h"

#include <algorithm>

namespace {
// Searched pieces held together go on once their rows hold this many code units.
constexpr qsizetype kRowTextHandedOn = 64 * 1024;
// A piece whose rows grow past this many code units, or this many rows, goes on in parts as it is searched:
// every query's matches of one piece (fifty queries each matching the same 6-million-character span) would
// otherwise be held at once, past any bound on what is read ahead.
constexpr qsizetype kRowTextInOnePart = 1024 * 1024;
constexpr size_t kRowsInOnePart = 64 * 1024;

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
                FileSearchBuffers& buffers, MatchDetailsWanted wanted, int piecesTogether, FileReading reading)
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
        current.texts.clear();
        current.entries.clear();
        current.details.clear();
        current.groups.clear();
        holding = true;
    };

    // Searches what reader gives, one input's text; lastInput: the file has no input after it.
    const auto searchInput = [&](FileChunks& reader, bool lastInput) {
        // A stream's rows go on piece by piece, as its text comes.
        if (reader.isStream())
            piecesTogether = 1;
        // Each piece is decoded straight onto the end of the text the search keeps.
        if (!buffers.plainScanMade || buffers.plainScanFor != matchers) {
            buffers.plainScan = PlainQueryScan::shared(matchers);
            buffers.plainScanFor = matchers;
            buffers.plainScanMade = true;
        }
        PieceSearch search(matchers, stop, kMaxMatchLength, &buffers.text, wanted, buffers.plainScan.get());
        const PieceSearchEvents events{
            [&](int query, qint64, QStringView match) {
                current.entries.push_back({query, current.texts.size(), match.size(), false});
                current.texts.append(match);
                addDetails(&search.details());
                if (current.texts.size() >= kRowTextInOnePart || current.entries.size() >= kRowsInOnePart) {
                    handOn();
                    startPiece();
                }
            },
            [&](int query, const QString& failure) {
                current.entries.push_back({query, current.texts.size(), failure.size(), true});
                current.texts.append(failure);
                addDetails(nullptr);
            }};
        while (!isStopped()) {
            if (!reader.appendNext(search.openTail())) {
                if (isStopped())
                    return;
                startPiece();
                search.finish(events);
                if (search.stopped())
                    return;
                // The last rows end the file; without any an End does.
                if (current.entries.empty())
                    holding = false;
                current.endsFile = holding && lastInput;
                const bool ended = current.endsFile;
                handOn();
                if (goOn && !ended && lastInput)
                    deliver(SearchedPiece{});
                return;
            }
            startPiece();
            search.addTail(events, reader.atEnd());
            if (search.stopped())
                return;
            if (++piecesHeld >= piecesTogether || current.texts.size() >= kRowTextHandedOn)
                handOn();
        }
    };

    if (!reading.readInside) {
        FileChunks reader(path, failures, &buffers.reading, stop, reading.textOnly);
        // A binary file gives no rows: not even a query that matches the empty text may find one in it.
        if (reader.isBinary()) {
            SearchedPiece end;
            end.binary = true;
            deliver(std::move(end));
            return;
        }
        searchInput(reader, true);
        return;
    }
    // Each input of the file in turn, each member of an archive begun by an Input piece; the file's End
    // comes after the last.
    FileInputs inputs;
    const auto inputStep = [&](SearchStep which, const auto& run) { return attemptStep(failures, which, run, path); };
    const bool opened = inputs.tryOpen(path) || (inputStep(SearchStep::FindFile, [&] { inputs.checkFile(path); }) &&
                                                 inputStep(SearchStep::OpenFile, [&] { inputs.open(path); }));
    const bool started = opened && inputStep(SearchStep::ReadStart, [&] { inputs.start(); });
    bool binary = false;
    while (started && !(stop && stop->load(std::memory_order_relaxed))) {
        goOn = true;
        bool more = false;
        if (!inputStep(SearchStep::ReadInside, [&] { more = inputs.next(); }))
            continue;
        if (!more)
            break;
        if (inputs.isMember()) {
            SearchedPiece begin;
            begin.kind = SearchedPiece::Kind::Input;
            begin.name = inputs.name();
            if (!deliver(std::move(begin)))
                return;
        }
        // A member is searched only when it is text, as a folder's files are.
        FileChunks reader(inputs.bytes(), inputs.name(), failures, &buffers.reading, stop,
                          reading.textOnly || inputs.isMember());
        binary = !inputs.isMember() && reader.isBinary();
        if (!reader.isBinary())
            searchInput(reader, false);
    }
    if (stop && stop->load(std::memory_order_relaxed))
        return;
    SearchedPiece end;
    end.binary = binary;
    deliver(std::move(end));
}
