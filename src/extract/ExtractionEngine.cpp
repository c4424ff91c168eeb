#include "extract/ExtractionEngine.h"

#include "extract/FileSearch.h"
#include "extract/MatchLookAhead.h"
#include "extract/MatchSink.h"
#include "extract/SearchFailure.h"
#include "kernel/PlatformError.h"

#include <algorithm>
#include <memory>
#include <QSet>
#include <QThread>

namespace {
// How long the run waits for the look-ahead before it lets the front end process its events again.
constexpr int kWaitMs = 10;

// Counts the failures it passes on.
class CountingFailures final : public SearchFailures {
public:
    explicit CountingFailures(SearchFailures& failures)
        : m_failures(failures)
    {
    }
    void failed(const SearchFailure& failure) override
    {
        ++count;
        m_failures.failed(failure);
    }
    int count = 0;

private:
    SearchFailures& m_failures;
};

// A growing source is told every this many files that the run is done with those before.
constexpr int kPassedStep = 256;

// One run's state: what it reads, where the rows go and what it has done.
class Run {
public:
    Run(const TextSource& files, const TextSource& queries, MatchDetailsWanted details, MatchSink& matches,
        SearchFailures& failures, const ExtractionHooks& hooks, const std::atomic<bool>& stop,
        const RegexEngineFactory& engineFactory, int threads, bool queriesAsWritten, bool readInside)
        : m_files(files)
        , m_queries(queries)
        , m_details(details)
        , m_matches(matches)
        , m_failures(failures)
        , m_hooks(hooks)
        , m_stop(stop)
        , m_engineFactory(engineFactory)
        , m_threads(threads)
        , m_queriesAsWritten(queriesAsWritten)
        , m_readInside(readInside)
    {
    }

    ExtractionOutcome go()
    {
        step(SearchStep::CheckQueries, [&] {
            m_compiled = std::make_unique<CompiledQueries>(m_engineFactory());
            // Threads of their own search; here the queries are only checked.
            m_compiled->setKeepsMatchers(m_threads <= 0);
        });
        int fileCount = m_files.count();
        const int queryCount = m_queries.count();
        QueryTexts texts = readQueries(queryCount);
        checkQueries(texts);
        int filesDone = 0;
        for (int fileIndex = 0; !stopped(); ++fileIndex) {
            if (fileIndex >= fileCount) {
                if (!m_files.growing())
                    break;
                fileCount = m_files.waitForCount(fileIndex, m_stop);
                if (fileIndex >= fileCount)
                    break;
            }
            if (fileIndex % kPassedStep == 0)
                m_files.passed(fileIndex);
            QString path;
            if (step(SearchStep::ReadFilePath, [&] { path = m_files.text(fileIndex); })) {
                if (m_hooks.fileStarted)
                    m_hooks.fileStarted(fileIndex, path);
                if (fileIndex > 0) {
                    texts = readQueries(queryCount);
                    checkQueries(texts);
                }
                searchFile(fileIndex, path, texts);
                step(SearchStep::GiveRecord, [&] { m_matches.endFile(); });
            }
            if (!stopped())
                ++filesDone;
            progress(filesDone);
        }
        m_lookAhead.reset();
        m_outcome.failures = m_failures.count;
        m_outcome.stopped = stopped();
        return m_outcome;
    }

private:
    template <class Step> bool step(SearchStep which, Step&& run)
    {
        return attemptStep(m_failures, which, std::forward<Step>(run));
    }

    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    void progress(int filesDone)
    {
        m_filesDone = filesDone;
        if (m_hooks.progress)
            m_hooks.progress(filesDone, m_outcome.rowsAdded);
    }

    void yield()
    {
        step(SearchStep::Yield, [&] {
            if (m_hooks.yield)
                m_hooks.yield();
        });
    }

    QueryTexts readQueries(int queryCount)
    {
        QueryTexts texts(static_cast<size_t>(queryCount));
        for (int row = 0; row < queryCount; ++row)
            step(SearchStep::ReadQuery, [&] {
                const QString text = m_queries.text(row);
                texts[static_cast<size_t>(row)] = m_queriesAsWritten ? text : trimSpaces(text);
            });
        return texts;
    }

    // Each distinct text is checked once per run; a rejected one is reported once and gives no rows.
    void checkQueries(const QueryTexts& texts)
    {
        if (!m_compiled)
            return;
        for (const std::optional<QString>& text : texts) {
            if (!text || m_checked.contains(*text))
                continue;
            m_checked.insert(*text);
            const QString rejection = m_compiled->rejection(*text);
            if (rejection.isEmpty())
                continue;
            m_outcome.rejectedQueries << rejection;
            m_failures.failed({SearchStep::CheckQueries, rejection, {}, *text});
        }
    }

    bool fileFull() const { return m_matches.fileFull(); }

    void searchFile(int fileIndex, const QString& path, const QueryTexts& texts)
    {
        step(SearchStep::GiveRecord, [&] { m_matches.beginFile(path); });
        m_inputPath = path;
        m_inArchive = false;
        if (m_threads <= 0) {
            if (!m_compiled)
                return;
            SearchedPiece spare;
            ::searchFile(
                path, m_compiled->matchersFor(texts), &m_stop,
                [&](SearchedPiece&& piece) {
                    if (piece.kind == SearchedPiece::Kind::Input)
                        beginInput(piece.name);
                    else if (piece.kind != SearchedPiece::Kind::End)
                        take(piece, m_inputPath, texts);
                    else if (piece.binary)
                        ++m_outcome.binarySkipped;
                    const bool input = piece.kind == SearchedPiece::Kind::Input;
                    spare = std::move(piece);
                    return !stopped() && (input || !fileFull());
                },
                [&] { return std::move(spare); }, m_buffers, m_details, 1,
                FileReading{m_files.textOnly(fileIndex), m_readInside});
            return;
        }
        // What was read and searched ahead holds only for the same path and query texts; otherwise it is
        // thrown away and this file and the ones after are done again.
        if (!m_lookAhead || !m_lookAhead->covers(fileIndex, path, texts)) {
            m_lookAhead.reset();
            // A growing source is read by the look-ahead itself as its files are found; any other is
            // read here, on the run's thread, once for the files still to come.
            if (m_files.growing()) {
                m_lookAhead = std::make_unique<MatchLookAhead>(fileIndex, m_files, texts, m_threads, m_engineFactory,
                                                               m_details, m_readInside);
                return searchAhead(fileIndex, texts);
            }
            QStringList paths{path};
            QList<bool> textOnlyFlags{m_files.textOnly(fileIndex)};
            for (int later = fileIndex + 1; later < m_files.count(); ++later) {
                try {
                    paths << m_files.text(later);
                } catch (const std::exception&) {
                    paths << QString();
                }
                textOnlyFlags << m_files.textOnly(later);
            }
            m_lookAhead = std::make_unique<MatchLookAhead>(fileIndex, paths, texts, m_threads, m_engineFactory,
                                                           m_details, textOnlyFlags, m_readInside);
        }
        searchAhead(fileIndex, texts);
    }

    // Takes the file's pieces from the look-ahead.
    void searchAhead(int fileIndex, const QueryTexts& texts)
    {
        bool skipping = false; // the member is full: its pieces are passed over up to the next member
        for (;;) {
            std::optional<SearchedPiece> piece = m_lookAhead->next(fileIndex, kWaitMs);
            if (stopped())
                return;
            if (!piece) {
                yield();
                continue;
            }
            if (piece->kind == SearchedPiece::Kind::End) {
                if (piece->binary)
                    ++m_outcome.binarySkipped;
                return;
            }
            if (piece->kind == SearchedPiece::Kind::Input) {
                beginInput(piece->name);
                skipping = false;
                continue;
            }
            if (!skipping || piece->kind == SearchedPiece::Kind::Report)
                take(*piece, m_inputPath, texts);
            const bool endsFile = piece->endsFile;
            m_lookAhead->recycle(std::move(*piece));
            if (endsFile)
                return;
            // A full file is left: the look-ahead drops the rest of it once the run asks for the next. A full
            // member of an archive is passed over, and the archive's next member searched.
            if (fileFull()) {
                if (!m_inArchive)
                    return;
                skipping = true;
            }
        }
    }

    // The file's next input begins, a member of an archive: to the sink a file of its own.
    void beginInput(const QString& name)
    {
        m_inArchive = true;
        step(SearchStep::GiveRecord, [&] { m_matches.endFile(); });
        m_inputPath = name;
        step(SearchStep::GiveRecord, [&] { m_matches.beginFile(name); });
    }

    void take(const SearchedPiece& piece, const QString& path, const QueryTexts& texts)
    {
        if (piece.kind == SearchedPiece::Kind::Report) {
            m_failures.failed(piece.failure);
            return;
        }
        yield();
        if (stopped())
            return;
        step(SearchStep::BeginBatch, [&] { m_matches.beginBatch(); });
        for (size_t index = 0; index < piece.entries.size(); ++index) {
            const SearchedPiece::Entry& entry = piece.entries[index];
            if (fileFull())
                break;
            const QStringView text = piece.texts.view(entry.start, entry.length);
            if (entry.failure) {
                const QString query = texts[static_cast<size_t>(entry.query)].value_or(QString());
                m_failures.failed({SearchStep::QueryGaveUp, text.toString(), path, query});
                continue;
            }
            step(SearchStep::GiveRecord, [&] { giveRecord(piece, index, path); });
        }
        step(SearchStep::EndBatch, [&] { m_matches.endBatch(); });
        progress(m_filesDone);
    }

    void giveRecord(const SearchedPiece& piece, size_t index, const QString& path)
    {
        const SearchedPiece::Entry& entry = piece.entries[index];
        MatchRecord record;
        record.path = path;
        record.query = entry.query;
        record.text = piece.texts.view(entry.start, entry.length);
        if (index < piece.details.size()) {
            const SearchedPiece::Detail& detail = piece.details[index];
            record.line = detail.line;
            record.column = detail.column;
            m_groups.clear();
            for (int g = 0; g < detail.groupCount; ++g) {
                const SearchedPiece::GroupSlot& slot = piece.groups[static_cast<size_t>(detail.firstGroup + g)];
                if (slot.start < 0)
                    m_groups.emplace_back();
                else
                    m_groups.emplace_back(piece.texts.view(slot.start, slot.length));
            }
            record.groups = m_groups;
        }
        if (m_matches.match(record))
            ++m_outcome.rowsAdded;
    }

    const TextSource& m_files;
    const TextSource& m_queries;
    MatchDetailsWanted m_details;
    MatchSink& m_matches;
    CountingFailures m_failures;
    const ExtractionHooks& m_hooks;
    const std::atomic<bool>& m_stop;
    const RegexEngineFactory& m_engineFactory;
    int m_threads;
    bool m_queriesAsWritten;
    bool m_readInside;

    std::unique_ptr<CompiledQueries> m_compiled;
    QString m_inputPath;      // the path or member name of the input being searched
    bool m_inArchive = false; // the file being searched is an archive of members
    QSet<QString> m_checked;
    std::unique_ptr<MatchLookAhead> m_lookAhead;
    ExtractionOutcome m_outcome;
    int m_filesDone = 0;
    std::vector<std::optional<QStringView>> m_groups; // a record's groups
    FileSearchBuffers m_buffers;
};
} // namespace

ExtractionEngine::ExtractionEngine(RegexEngineFactory engineFactory)
    : m_engineFactory(std::move(engineFactory))
{
}

ExtractionOutcome ExtractionEngine::run(const TextSource& files, const TextSource& queries, MatchDetailsWanted details,
                                        MatchSink& matches, SearchFailures& failures, const ExtractionHooks& hooks,
                                        const std::atomic<bool>& stop)
{
    return Run(files, queries, details, matches, failures, hooks, stop, m_engineFactory, m_threads, m_queriesAsWritten,
               m_readInside)
        .go();
}

int ExtractionEngine::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

QStringList ExtractionEngine::rejectedQueries(const QStringList& queries, const RegexEngineFactory& engineFactory,
                                              bool asWritten)
{
    CompiledQueries compiled(engineFactory());
    QStringList rejected;
    for (const QString& query : queries) {
        const QString rejection = compiled.rejection(asWritten ? query : trimSpaces(query));
        if (!rejection.isEmpty())
            rejected << rejection;
    }
    return rejected;
}
