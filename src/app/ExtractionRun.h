#pragma once
// The window's side of an extraction run ("Start Extracting"): checks that both lists have rows, shows the
// hourglass, the heading "Results - Looking at: <path>" and the progress, and runs the extraction engine
// over the window's lists, read live, into the results list. A press while a run goes, or Escape, stops it.
//
// Collaborators: ExtractionEngine (the work), IndexedRowList (the three lists), Dialogs, ErrorReport,
// PointerHost, ProgressDisplay and the window's yield.

#include "extract/ExtractionEngine.h"
#include "kernel/Yield.h"

#include <atomic>
#include <memory>

class Dialogs;
class ErrorReport;
class PointerHost;
class ProgressDisplay;
class IndexedRowList;
class ResultsListSink;
class ResultSink;

class ExtractionRun {
public:
    // options is the window's, read for every row; rows go to sink, or when none is given to results.
    ExtractionRun(IndexedRowList& files, IndexedRowList& queries, IndexedRowList& results,
                  const ExtractionOptions& options, Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer,
                  ProgressDisplay& progress, YieldFunction yield,
                  RegexEngineFactory engineFactory = makeDefaultRegexEngine, ResultSink* sink = nullptr);
    ~ExtractionRun();
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;

    // "Start Extracting": starts a run, or stops the one that goes.
    void start();
    // Stops the run that goes (Escape); the rows appended so far stay. Nothing happens at rest.
    void stop();

    // True while a run is in progress.
    bool extractionRunning() const { return m_running; }

    // Threads that read and search ahead of the run; 0 does everything on the window's thread.
    void setThreads(int threads) { m_engine.setThreads(threads); }

private:
    void showProgress(int filesDone, qint64 rows);
    void finish();

    IndexedRowList& m_files;
    IndexedRowList& m_queries;
    IndexedRowList& m_results;
    const ExtractionOptions& m_options;
    Dialogs& m_dialogs;
    ErrorReport& m_errors;
    PointerHost& m_pointer;
    ProgressDisplay& m_progress;
    YieldFunction m_yield;
    ExtractionEngine m_engine;
    std::unique_ptr<ResultsListSink> m_ownSink;
    ResultSink* m_sink;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    int m_fileCount = 0;
};

// The progress text of a run: "12,345 rows".
QString rowCountText(qint64 rows);
