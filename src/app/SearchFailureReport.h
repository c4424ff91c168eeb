#pragma once
// The window's words for a search failure: the common error report, at the location and step number users
// have always seen for it (the run's own steps under "Start Extracting", the reader's under its routine).

#include "extract/SearchFailure.h"

#include <atomic>

class ErrorReport;

// Makes the error report of one failure.
void reportSearchFailure(const SearchFailure& failure, ErrorReport& errors);

// A run's failures, reported to the window's error report. Running out of memory is reported once and ends
// the run (stop is raised): every later file would fail the same way, each with a box to close. The rows
// found so far stay.
class SearchFailureReport final : public SearchFailures {
public:
    explicit SearchFailureReport(ErrorReport& errors, std::atomic<bool>* stop = nullptr)
        : m_errors(errors)
        , m_stop(stop)
    {
    }
    void failed(const SearchFailure& failure) override;

private:
    ErrorReport& m_errors;
    std::atomic<bool>* m_stop;
    bool m_outOfMemory = false;
};
