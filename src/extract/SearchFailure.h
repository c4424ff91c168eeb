#pragma once
// What failed in a search and why. The searcher and the reader report each failure once as one of these and
// go on; each front end says it in its own words: the window as its error report (a location and a step
// number), the command line as one line naming the file and the query.

#include "kernel/PlatformError.h"

#include <QString>
#include <utility>

enum class SearchStep {
    // The run.
    CheckQueries, // a query is rejected (or no engine could be made)
    ReadFilePath, // the file list's row is gone
    TakePiece,    // the search ahead failed
    Yield,        // the front end's event processing threw
    BeginBatch,   // the sink refused a batch
    ReadQuery,    // the query list's row is gone
    QueryGaveUp,  // a query gave up on a file (a match limit, a match too long)
    GiveRecord,   // the sink refused a record
    EndBatch,
    // The reader.
    FindFile,   // the file is not there, or is not a regular file
    OpenFile,   // it cannot be opened for reading
    ReadStart,  // its first block cannot be read
    ReadRest,   // a later block cannot be read
    ReadInside, // an archive, a member of one or a document cannot be read, or is passed over
};

struct SearchFailure {
    SearchStep step = SearchStep::CheckQueries;
    QString description; // why, in the system's or the engine's words
    QString file;        // the file's path, where there is one
    QString query;       // the query's text, where there is one
};

class SearchFailures {
public:
    SearchFailures() = default;
    SearchFailures(const SearchFailures&) = delete;
    SearchFailures& operator=(const SearchFailures&) = delete;
    virtual ~SearchFailures() = default;

    virtual void failed(const SearchFailure& failure) = 0;
};

// Runs one step of a search: a step that throws is reported as a failure of that step, and the search goes
// on. Gives false when it failed.
template <class Step>
bool attemptStep(SearchFailures& failures, SearchStep step, Step&& run, const QString& file = {},
                 const QString& query = {})
{
    try {
        std::forward<Step>(run)();
        return true;
    } catch (const std::exception& error) {
        failures.failed({step, describeException(error), file, query});
        return false;
    }
}
