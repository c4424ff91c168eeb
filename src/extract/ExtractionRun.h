#pragma once
// The extraction run ("Start Extracting"): every file of the file list is read in chunks of at most 65,536
// code units, every query of the query list is run over every chunk with global matching, and each match
// becomes a row of a results sink. The window and the command line drive this same class.
//
// Collaborators: ReportList (file and query lists), FileChunks (reading), RegexEngine (matching),
// ResultSink (rows out), Dialogs, ErrorReport, PointerHost and the yield function of the front end.

#include "app/Yield.h"
#include "platform/RegexEngine.h"

#include <functional>
#include <memory>
#include <QHashFunctions>
#include <QString>
#include <unordered_map>
#include <utility>
#include <vector>

class Dialogs;
class ErrorReport;
class PointerHost;
class ReportList;
class ResultSink;

// The two options, read afresh for every match so that a change during a run applies from the next match.
struct ExtractionOptions {
    std::function<bool()> keepDuplicates; // Check1 checked: every match is added, duplicates included
    std::function<bool()> withFileName;   // Check14 checked: the row is path + " " + match
};

// Makes the engine of one run; the default is PCRE2 with its standard limits.
using RegexEngineFactory = std::function<std::unique_ptr<RegexEngine>()>;

class ExtractionRun {
public:
    ExtractionRun(ReportList& files, ReportList& queries, ResultSink& results, ExtractionOptions options,
                  Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer, YieldFunction yield,
                  RegexEngineFactory engineFactory = {});
    ~ExtractionRun();
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;

    // "Start Extracting" (PushButton8). A click while a run is in progress returns at once.
    void PushButton8_Click();

    // ExtractionRunning: true while a run is in progress.
    bool extractionRunning() const { return m_running; }

private:
    void runFile(int fileRow, int queryCount);
    void runQuery(const QString& path, QStringView chunk, int queryRow);
    void findMatches(QStringView chunk, const QString& pattern);
    void appendRows(const QString& path, QStringView chunk);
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
    bool m_running = false;

    // One run's engine and its compiled patterns, keyed by the trimmed query text.
    std::unique_ptr<RegexEngine> m_engine;
    struct TextHash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unordered_map<QString, RegexEngine::Compiled, TextHash> m_patterns;
    std::vector<std::pair<qsizetype, qsizetype>> m_matches; // start and length in the chunk
    MatchCallback m_collect;                                // appends to m_matches
    QString m_row;                                          // path + " " + match, built in place
};

// The query text as the engine gets it: spaces (only U+0020) removed from both ends.
QString trimSpaces(const QString& text);
