#pragma once
// The window's side of an extraction run ("Start Extracting"): checks that both lists have rows, shows the
// hourglass, the heading "Results - Looking at: <path>" and the progress, and runs the extraction engine
// over the window's lists, read live, into the results list. A press while a run goes, or Escape, stops it.
//
// The window's pieces of a run are those of the command line: the searcher, the one row policy and a
// printer, here the results list's.
//
// Collaborators: ExtractionEngine (the search), RowPolicy and ListPrinter (the rows), IndexedRowList (the three
// lists), Dialogs, ErrorReport, PointerHost, ProgressDisplay and the window's yield.

#include "extract/ExtractionEngine.h"
#include "kernel/Yield.h"
#include "rows/RowOptions.h"

#include <atomic>
#include <functional>
#include <memory>

class Dialogs;
class ErrorReport;
class PointerHost;
class ProgressDisplay;
class IndexedRowList;
class ListPrinter;
class ListTablePrinter;
class MatchOrigins;
class RowPrinter;
class SeenRows;

class ExtractionRun {
public:
    // options is the window's, read for every row; rows go to printer, looked up in seen, or when these are
    // not given to the results list.
    ExtractionRun(IndexedRowList& files, IndexedRowList& queries, IndexedRowList& results, const RowOptions& options,
                  Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer, ProgressDisplay& progress,
                  YieldFunction yield, RegexEngineFactory engineFactory = makeDefaultRegexEngine,
                  RowPrinter* printer = nullptr, SeenRows* seen = nullptr);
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
    void setThreads(int threads) { m_threads = threads; }
    // Compressed files, archives and documents are read as the text they hold, each member of an archive a
    // file of its own (see ExtractionEngine::setReadInside).
    void setReadInside(bool readInside) { m_readInside = readInside; }
    // Called with true when a run starts searching and with false when it has ended: the window shows
    // meanwhile how to stop it.
    void setRunningChanged(std::function<void(bool running)> changed) { m_runningChanged = std::move(changed); }
    // The engine of runs that read capture groups (a query's template, a group column shown); by default the
    // run's own engine.
    void setGroupReadingEngine(RegexEngineFactory factory) { m_groupFactory = std::move(factory); }
    // Where each row of the results list came from is kept here (the results list's field columns); the
    // line and column only while the list shows one of them, the groups while it shows one.
    void setOrigins(MatchOrigins* origins);
    // Runs also fill this list with one row per file and a column per query ("one row per file").
    void setTable(IndexedRowList* table);
    // The progress text counts the table's rows instead of the results list's.
    void setTableShown(bool shown) { m_tableShown = shown; }
    // Forgets the table's columns once its list was cleared.
    void tableCleared();

private:
    void showProgress(int filesDone, qint64 rows);
    void finish();

    IndexedRowList& m_files;
    IndexedRowList& m_queries;
    IndexedRowList& m_results;
    const RowOptions& m_options;
    Dialogs& m_dialogs;
    ErrorReport& m_errors;
    PointerHost& m_pointer;
    ProgressDisplay& m_progress;
    YieldFunction m_yield;
    RegexEngineFactory m_engineFactory;
    RegexEngineFactory m_groupFactory;
    int m_threads = 0;
    bool m_readInside = false;
    std::unique_ptr<ListPrinter> m_listPrinter;
    MatchOrigins* m_origins = nullptr;
    IndexedRowList* m_table = nullptr;
    std::unique_ptr<ListTablePrinter> m_tablePrinter;
    bool m_tableShown = false;
    RowPrinter* m_printer;
    SeenRows* m_seen;
    std::function<void(bool)> m_runningChanged;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    int m_fileCount = 0;
};

// The progress text of a run: "12,345 rows".
QString rowCountText(qint64 rows);
// What "Start Extracting" says while a run goes, as its caption and its hover text, and its hover text at rest.
inline constexpr char16_t kStopRunCaption[] = u"Stop Extracting (Esc)";
inline constexpr char16_t kStopRunHover[] =
    u"Press again, or press Escape, to stop the run; the rows found so far stay.";
inline constexpr char16_t kStartRunHover[] =
    u"Searches every listed file with every query (F5). Pressing it again during a run, or Escape, stops the run.";

// The progress text of a run that ended: its rows ("2,010 rows") when the list holds only those, else what it
// added beside what is listed ("No new rows; 2,010 listed", "3 new rows; 2,013 listed").
QString runEndText(qint64 added, qint64 listed);

// The progress text of a run that was stopped: "Stopped: 1,187 rows".
QString stoppedRunText(qint64 rows);
