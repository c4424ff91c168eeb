/*
 * Runs one trial search and formats its figures. runQueryTrial compiles the trimmed pattern with a
 * Pcre2 engine that reads groups back. It then feeds a PieceSearch either the typed text in
 * kChunkSize pieces or a file's chunks through FileChunks, with FileInputs opening each inner
 * input when readInside is set. Each match event counts the match and, while within
 * kShownTextLimit and kPlacedMatchLimit, records its place shifted by base plus one TrialRange per
 * group. The TrialOutcome lookups rely on matches being stored in text order.
 */
#include "queries/QueryTrial.h"

#include "extract/CompiledQueries.h"
#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"
#include "extract/SearchFailure.h"
#include "regex/Pcre2RegexEngine.h"
#include "sources/FileInputs.h"

#include <algorithm>
#include <optional>
#include <QElapsedTimer>
#include <QLocale>

namespace {
// Keeps the reader's first failure as the trial's.
class FirstFailure final : public SearchFailures {
public:
    // Only the first description is kept; later failures from the same reader or from later inputs
    // are ignored.
    void failed(const SearchFailure& failure) override
    {
        if (description.isEmpty())
            description = failure.description;
    }
    QString description;
};

// Counts only U+0020 at the front, e.g. "  a+" gives 2, so that the engine's offset in the trimmed
// query can be moved onto the pattern as typed.
qsizetype leadingSpaces(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text[count] == QLatin1Char(' '))
        ++count;
    return count;
}
} // namespace

TrialRange TrialOutcome::group(size_t match, int number) const
{
    const size_t count = static_cast<size_t>(groupCount());
    // Groups are stored flat, groupCount entries per placed match: with 3 groups, group 2 of match
    // 4 is groups[4*3+1] = groups[13]. An out-of-range number or match gives an empty range with
    // start -1.
    if (number < 1 || static_cast<size_t>(number) > count || match >= matches.size())
        return {};
    return groups[match * count + static_cast<size_t>(number) - 1];
}

qsizetype TrialOutcome::matchNear(qsizetype position) const
{
    if (matches.empty())
        return -1;
    // after is the first match starting past position, found by binary search. Example: matches at
    // 10 (length 5) and 30 (length 0). Position 12 gives 0. Position 20 gives 1, the first after
    // it. Position 40 gives 1, the last.
    const auto after = std::partition_point(matches.begin(), matches.end(),
                                            [position](const TrialRange& m) { return m.start <= position; });
    if (after != matches.begin()) {
        // The match just before holds position when position lies inside it; an empty match counts
        // as one unit wide, so it holds its own start.
        const TrialRange& before = *(after - 1);
        if (position < before.start + std::max<qsizetype>(before.length, 1))
            return after - 1 - matches.begin();
    }
    return after == matches.end() ? static_cast<qsizetype>(matches.size()) - 1 : after - matches.begin();
}

std::pair<size_t, size_t> TrialOutcome::matchesWithin(qsizetype from, qsizetype to) const
{
    // Matches do not overlap, so their ends are in order as their starts are.
    const auto first = std::partition_point(matches.begin(), matches.end(), [from](const TrialRange& m) {
        // An empty match counts as one unit wide, so a match of length 0 at from is still
        // included.
        return m.start + std::max<qsizetype>(m.length, 1) <= from;
    });
    // last is the first match starting at or after to, giving a half-open index range. With
    // matches of length 3 starting at 0, 10 and 20, the range [9, 21) gives {1, 3}.
    const auto last = std::partition_point(first, matches.end(), [to](const TrialRange& m) { return m.start < to; });
    return {static_cast<size_t>(first - matches.begin()), static_cast<size_t>(last - matches.begin())};
}

TrialOutcome runQueryTrial(const QString& pattern, const TrialSubject& subject, const std::atomic<bool>* stop)
{
    // The elapsed time covers compiling as well as reading and searching.
    QElapsedTimer timer;
    timer.start();
    TrialOutcome outcome;
    outcome.pattern = pattern;

    // The run's engine and limits; reading the groups back changes no match.
    Pcre2Options options;
    options.readGroups = true;
    Pcre2RegexEngine engine(Pcre2Limits{}, options);
    // An empty pattern is no query (the list takes none): the text is only read.
    const QString query = trimSpaces(pattern);
    const RegexEngine::Compiled compiled = query.isEmpty() ? RegexEngine::Compiled{} : engine.compile(query);
    // Only a non-empty query without a matcher is a rejection. Its offset is shifted by the
    // leading spaces trimmed away, e.g. an engine offset of 3 with two leading spaces becomes 5.
    if (!compiled.matcher && !query.isEmpty()) {
        outcome.rejection = compiled.error;
        if (compiled.errorOffset >= 0)
            outcome.rejectionOffset = compiled.errorOffset + leadingSpaces(pattern);
        outcome.elapsedNs = timer.nsecsElapsed();
        return outcome;
    }
    // groupNames includes entry 0 for the whole match, so groupCount is one less; with no matcher
    // it stays 0.
    if (compiled.matcher)
        outcome.groupNames = compiled.matcher->groupNames();
    const size_t groupCount = static_cast<size_t>(outcome.groupCount());

    const bool isFile = !subject.path.isEmpty();
    // A typed text is placed whole, an empty match at its end too; a file only as far as it is shown.
    const auto placed = [&](qint64 start) { return isFile ? start < kShownTextLimit : start <= subject.text.size(); };
    // Each input of a file is searched as a subject of its own, shown one after the other: base is where the
    // one being searched begins in the text shown.
    qint64 base = 0;
    std::optional<PieceSearch> search;
    // A fresh PieceSearch is made for each inner input so each is searched alone; it takes the
    // single matcher, the stop flag, kMaxMatchLength and a request for match details, so the
    // groups can be read.
    const auto newSearch = [&] {
        search.emplace(std::vector<RegexMatcher*>{compiled.matcher.get()}, stop, kMaxMatchLength, nullptr,
                       MatchDetailsWanted{true, false});
    };
    newSearch();
    const PieceSearchEvents events{
        [&](int, qint64 at, QStringView match) {
            // at is relative to the current input; adding base places it in the shown text, e.g. a
            // match at 4 in a member that begins after 100 shown units lands at 104.
            const qint64 start = base + at;
            ++outcome.matchCount;
            // Counting comes before the cut, so matchCount includes matches past kShownTextLimit
            // or beyond kPlacedMatchLimit that get no place.
            if (!placed(start) || static_cast<qsizetype>(outcome.matches.size()) >= kPlacedMatchLimit)
                return;
            outcome.matches.push_back({static_cast<qsizetype>(start), match.size()});
            // A group's text lies in the same buffer as the match's: its distance from the match is its place.
            const MatchDetails& details = search->details();
            // Exactly groupCount ranges are pushed per placed match, keeping the flat layout that
            // group() indexes. A group that is unset, or beyond details.groups, gets start -1.
            for (size_t number = 0; number < groupCount; ++number) {
                const bool set = number < details.groups.size() && details.groups[number].has_value();
                outcome.groups.push_back(
                    set ? TrialRange{static_cast<qsizetype>(start) + (details.groups[number]->data() - match.data()),
                                     details.groups[number]->size()}
                        : TrialRange{});
            }
        },
        [&](int, const QString& failure) { outcome.failure = failure; }};

    if (isFile) {
        FirstFailure failures;
        qint64 shown = 0; // code units of the text shown so far, those past its limit included
        // Text is appended only up to the room left, and textCut is set once any read overflows
        // it. shown still grows by the full read, so base stays right past the limit.
        const auto show = [&](QStringView read) {
            if (subject.wantText) {
                const qsizetype room = kShownTextLimit - outcome.text.size();
                outcome.text.append(read.first(std::min(room, read.size())));
                outcome.textCut = outcome.textCut || read.size() > room;
            }
            shown += read.size();
        };
        const auto searchReader = [&](FileChunks& reader) {
            // Each pass reads the next chunk straight into the search's open tail, shows only the
            // newly read part, then hands the tail to the search with whether the reader is at its
            // end. A read that yields nothing finishes the search with the events.
            while (!(stop && stop->load(std::memory_order_relaxed))) {
                QString& text = search->openTail();
                const qsizetype before = text.size();
                if (!reader.appendNext(text)) {
                    search->finish(events);
                    break;
                }
                show(QStringView(text).sliced(before));
                search->addTail(events, reader.atEnd());
            }
        };
        if (!subject.readInside) {
            FileChunks reader(subject.path, failures, nullptr, stop);
            searchReader(reader);
        } else {
            // As a run reads it: a document's text, a compressed file's content, each member of an archive (a
            // line feed between them).
            FileInputs inputs;
            const auto failed = [&](const std::exception& error) {
                failures.failed({SearchStep::ReadInside, describeException(error), subject.path, {}});
            };
            try {
                // When tryOpen declines, checkFile runs before open; an exception from either
                // falls to the outer catch and ends the reading with one failure.
                if (!inputs.tryOpen(subject.path)) {
                    inputs.checkFile(subject.path);
                    inputs.open(subject.path);
                }
                inputs.start();
                for (bool first = true; !(stop && stop->load(std::memory_order_relaxed));) {
                    bool more = false;
                    // A failing next() is recorded as a failure and the loop tries again; the stop
                    // flag is checked on every pass.
                    try {
                        more = inputs.next();
                    } catch (const std::exception& error) {
                        failed(error);
                        continue;
                    }
                    if (!more)
                        break;
                    // A line feed goes into the shown text between inputs before base is taken, so
                    // each input's places start after it.
                    if (!first)
                        show(u"\n");
                    first = false;
                    base = shown;
                    newSearch();
                    FileChunks reader(inputs.bytes(), inputs.name(), failures, nullptr, stop, inputs.isMember());
                    searchReader(reader);
                }
            } catch (const std::exception& error) {
                failed(error);
            }
        }
        // A failure from the search events wins over the reader's first failure.
        if (outcome.failure.isEmpty())
            outcome.failure = failures.description;
    } else {
        const QStringView text(subject.text);
        // The typed text goes in kChunkSize pieces, the final one through addLast: 2.5 chunks of
        // text gives pieces at 0, one chunk and two chunks, the last half a chunk long. An empty
        // text gives no pieces at all.
        for (qsizetype at = 0; at < text.size() && !search->stopped(); at += kChunkSize) {
            const QStringView piece = text.sliced(at, std::min(kChunkSize, text.size() - at));
            if (at + piece.size() == text.size())
                search->addLast(piece, events);
            else
                search->add(piece, events);
        }
    }
    // Set when the search stopped itself or when the flag was raised, even if that was after the
    // search had ended.
    outcome.stopped = search->stopped() || (stop && stop->load(std::memory_order_relaxed));
    outcome.elapsedNs = timer.nsecsElapsed();
    return outcome;
}

QString matchCountText(qint64 matches)
{
    // The English locale groups the digits, e.g. 12345 gives "12,345 matches"; only exactly 1 is
    // singular.
    const QString number = QLocale(QLocale::English).toString(matches);
    return matches == 1 ? number + QStringLiteral(" match") : number + QStringLiteral(" matches");
}

QString trialTimeText(qint64 elapsedNs)
{
    // Below 10 ms one decimal, below 1000 ms whole milliseconds, otherwise seconds with one
    // decimal: 820000 ns gives "0.8 ms" and 1400000000 ns gives "1.4 s".
    const double ms = static_cast<double>(elapsedNs) / 1e6;
    if (ms < 10)
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    if (ms < 1000)
        return QString::number(qRound(ms)) + QStringLiteral(" ms");
    return QString::number(ms / 1000, 'f', 1) + QStringLiteral(" s");
}
