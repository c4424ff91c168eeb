#include "extract/FileSearch.h"

#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"
#include "kernel/ErrorReport.h"

namespace {
// Hands the reader's reports on as pieces of their own, so they come out where the run reaches them.
class ForwardingErrorReport final : public ErrorReport {
public:
    explicit ForwardingErrorReport(std::function<void(SearchedPiece&&)> forward)
        : m_forward(std::move(forward))
    {
    }
    void report(const QString& description, const QString& location, int line) override
    {
        SearchedPiece piece;
        piece.kind = SearchedPiece::Kind::Report;
        piece.description = description;
        piece.location = location;
        piece.line = line;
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
                FileSearchBuffers& buffers, MatchDetailsWanted wanted)
{
    const bool withDetails = wanted.groups || wanted.positions;
    bool goOn = true;
    const auto isStopped = [&] { return !goOn || (stop && stop->load(std::memory_order_relaxed)); };
    ForwardingErrorReport errors([&](SearchedPiece&& piece) { goOn = goOn && deliver(std::move(piece)); });
    FileChunks reader(path, errors, &buffers.reading);
    PieceSearch search(matchers, stop, kMaxMatchLength, &buffers.text, wanted);

    SearchedPiece current;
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
    const PieceSearch::Events events{[&](int query, qint64, QStringView match) {
                                         current.entries.push_back({query, current.texts.size(), match.size(), false});
                                         current.texts.append(match);
                                         addDetails(&search.details());
                                     },
                                     [&](int query, const QString& failure) {
                                         current.entries.push_back({query, current.texts.size(), failure.size(), true});
                                         current.texts.append(failure);
                                         addDetails(nullptr);
                                     }};
    const auto startPiece = [&] {
        current = spare();
        current.kind = SearchedPiece::Kind::Piece;
        current.texts.resize(0);
        current.entries.clear();
        current.details.clear();
        current.groups.clear();
    };

    QString& chunk = buffers.chunk;
    while (!isStopped()) {
        if (!reader.next(chunk)) {
            if (isStopped())
                return;
            startPiece();
            search.finish(events);
            if (search.stopped())
                return;
            if (!current.entries.empty())
                goOn = deliver(std::move(current));
            if (goOn)
                deliver(SearchedPiece{});
            return;
        }
        startPiece();
        if (reader.atEnd())
            search.addLast(chunk, events);
        else
            search.add(chunk, events);
        if (search.stopped())
            return;
        goOn = deliver(std::move(current));
    }
}
