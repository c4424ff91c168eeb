#pragma once
// The window's words for a search failure: the common error report, at the location and step number users
// have always seen for it (the run's own steps under "Start Extracting", the reader's under its routine).

#include "extract/SearchFailure.h"

class ErrorReport;

// Makes the error report of one failure.
void reportSearchFailure(const SearchFailure& failure, ErrorReport& errors);

// A run's failures, reported to the window's error report.
class SearchFailureReport final : public SearchFailures {
public:
    explicit SearchFailureReport(ErrorReport& errors)
        : m_errors(errors)
    {
    }
    void failed(const SearchFailure& failure) override { reportSearchFailure(failure, m_errors); }

private:
    ErrorReport& m_errors;
};
