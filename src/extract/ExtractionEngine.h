#pragma once
// The searcher, shared by the window and the command line and free of any user interface: it reads every
// file of a file source, searches its whole text with every query of a query source (see PieceSearch), and
// gives one record per match to a match sink, in list order of files, then piece by piece, then query by
// query, each query's matches in text order. It makes no rows: the row policy behind the sink does. Files are
// read and searched ahead on worker threads; records are given on the calling thread. It gives back what
// failed.
//
// Collaborators: TextSource (files, queries), MatchSink (records out), SearchFailures (each failure once),
// ExtractionHooks (what a front end shows and its yield), a stop flag.

#include "extract/CompiledQueries.h"
#include "extract/PieceSearch.h"
#include "kernel/Yield.h"

#include <atomic>
#include <functional>
#include <QString>
#include <QStringList>

class MatchSink;
class SearchFailures;

// A list of texts the engine reads by index: the files' paths or the query texts.
class TextSource {
public:
    TextSource() = default;
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;
    virtual ~TextSource() = default;

    virtual int count() const = 0;
    // The text at index; throws PlatformError when that row is gone.
    virtual QString text(int index) const = 0;
    // For a file: whether it is searched only when it is text (a file found in a folder), a binary one being
    // skipped without a report.
    virtual bool textOnly(int /*index*/) const { return false; }
    // Whether texts may still be added during the run (files a folder walk finds as the run goes on); such a
    // source may be read from any thread.
    virtual bool growing() const { return false; }
    // For a growing source: waits until it holds more than index texts, is complete, or stop is raised, and
    // gives its count then.
    virtual int waitForCount(int /*index*/, const std::atomic<bool>& /*stop*/) const { return count(); }
    // For a growing source: the run is done with the texts before index and asks for none of them again, so
    // their memory may go.
    virtual void passed(int /*index*/) const {}
};

// Texts that do not change during a run (the command line), each file with its textOnly flag (none: false).
class FixedTexts final : public TextSource {
public:
    explicit FixedTexts(QStringList texts, QList<bool> textOnly = {})
        : m_texts(std::move(texts))
        , m_textOnly(std::move(textOnly))
    {
    }
    int count() const override { return static_cast<int>(m_texts.size()); }
    QString text(int index) const override { return m_texts.value(index); }
    bool textOnly(int index) const override { return m_textOnly.value(index); }

private:
    QStringList m_texts;
    QList<bool> m_textOnly;
};

// What a front end shows during a run; each may be left empty.
struct ExtractionHooks {
    std::function<void(int fileIndex, const QString& path)> fileStarted;
    // After each piece and each file: the files finished and the rows the sink made so far.
    std::function<void(int filesDone, qint64 rowsAdded)> progress;
    // Between pieces and while waiting for the look-ahead: the window processes its events here.
    YieldFunction yield;
};

struct ExtractionOutcome {
    qint64 rowsAdded = 0;
    QStringList rejectedQueries; // the engine's reason for each rejected query text, naming it
    int failures = 0;            // error reports made, rejected queries included
    int binarySkipped = 0;       // files to be searched as text only that were found binary
    bool stopped = false;
};

class ExtractionEngine {
public:
    explicit ExtractionEngine(RegexEngineFactory engineFactory = makeDefaultRegexEngine);

    // Threads that read and search ahead; 0 does everything on the calling thread.
    void setThreads(int threads) { m_threads = threads; }
    // The threads both front ends search with: one per core, at most eight.
    static int defaultThreads();
    // The window takes a query without its outer spaces (easily typed by mistake in a list); the command
    // line takes it exactly as written, as grep does.
    void setQueriesAsWritten(bool asWritten) { m_queriesAsWritten = asWritten; }
    // Compressed files, archives and documents are read as the text they hold (see FileInputs): each member of
    // an archive is a file of its own to the sink, named "archive.zip{dir/member.txt}".
    void setReadInside(bool readInside) { m_readInside = readInside; }

    // The file count and the query count are taken at the start (a growing file source is read on until it
    // is complete). The query texts are read and checked
    // before any file is read, a rejected one reported once; then each file's path and the query texts
    // are read when the run reaches the file (a change applies from the next file on). details says what a
    // record brings beside its text. stop, once raised, ends the run soon; the records given stay given.
    ExtractionOutcome run(const TextSource& files, const TextSource& queries, MatchDetailsWanted details,
                          MatchSink& matches, SearchFailures& failures, const ExtractionHooks& hooks,
                          const std::atomic<bool>& stop);

    // The engine's reason for rejecting each of these query texts, naming it; empty when all compile.
    static QStringList rejectedQueries(const QStringList& queries,
                                       const RegexEngineFactory& engineFactory = makeDefaultRegexEngine,
                                       bool asWritten = false);

private:
    RegexEngineFactory m_engineFactory;
    int m_threads = 0;
    bool m_queriesAsWritten = false;
    bool m_readInside = false;
};
