#pragma once
// The extraction run ("Start Extracting"): every file of the file list is read in chunks of at most 65,536
// code units, every query of the query list is run over every chunk with global matching, and each match
// becomes a row of a results sink. The window and the command line drive this same class.
//
// Collaborators: ReportList (file and query lists), FileChunks (reading), RegexEngine (matching),
// ResultSink (rows out), Dialogs, ErrorReport, PointerHost and the yield function of the front end.

#include "extract/QueryMatcher.h"
#include "kernel/Yield.h"

#include <functional>
#include <memory>
#include <QString>
#include <vector>

class Dialogs;
class ErrorReport;
class MatchLookAhead;
class PointerHost;
class ReportList;
class ResultSink;

// The two options, read afresh for every match so that a change during a run applies from the next match.
struct ExtractionOptions {
    std::function<bool()> keepDuplicates; // Check1 checked: every match is added, duplicates included
    std::function<bool()> withFileName;   // Check14 checked: the row is path + " " + match
};

class ExtractionRun {
public:
    ExtractionRun(ReportList& files, ReportList& queries, ResultSink& results, ExtractionOptions options,
                  Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer, YieldFunction yield,
                  RegexEngineFactory engineFactory = makeDefaultRegexEngine);
    ~ExtractionRun();
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;

    // "Start Extracting" (PushButton8). A click while a run is in progress returns at once.
    void PushButton8_Click();

    // ExtractionRunning: true while a run is in progress.
    bool extractionRunning() const { return m_running; }

    // Reading and matching ahead on this many worker threads (0, the default: none). Only for a front end
    // whose file list, query list and options cannot change during a run (the command line): the query
    // texts are then read once at the start.
    void setLookAheadThreads(int threads) { m_lookAheadThreads = threads; }

private:
    void runFile(int fileRow, int queryCount);
    void readAndMatch(const QString& path, int queryCount);
    void takeLookAhead(int fileRow, const QString& path, int queryCount);
    void runQuery(const QString& path, QStringView chunk, int queryRow);
    void appendRows(const QString& path, QStringView chunk, const std::vector<MatchSpan>& matches);
    void startLookAhead(int fileCount, int queryCount);
    void finish();

    ReportList& m_files;
    ReportList& m_queries;
    ResultSink& m_results;
    ExtractionOptions m_options;
    Dialogs& m_dialogs;
    ErrorReport& m_errors;
    PointerHost& m_pointer;
    YieldFunction m_yield;
    RegexEngineFactory m_engineFactory;
    int m_lookAheadThreads = 0;
    bool m_running = false;

    // One run's engine with its compiled patterns, or its look-ahead.
    std::unique_ptr<QueryMatcher> m_matcher;
    std::unique_ptr<MatchLookAhead> m_lookAhead;
    std::vector<MatchSpan> m_matches;
    QString m_row; // path + " " + match, built in place
};

// The query text as the engine gets it: spaces (only U+0020) removed from both ends.
QString trimSpaces(const QString& text);
