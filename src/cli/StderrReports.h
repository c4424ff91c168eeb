#pragma once
// What the window would show in a box, the command line writes to standard error: every error report and
// every failure as one line "quarrow: <text>", and each counts as a failure for the exit status.

#include "extract/SearchFailure.h"
#include "kernel/ErrorReport.h"

#include <functional>

class StderrFailures {
public:
    // beforeWrite runs before each line (the standard output is flushed there, so both streams stay in
    // order on a terminal).
    explicit StderrFailures(std::function<void()> beforeWrite = {});
    // Writes one line; line breaks inside the text become spaces.
    void fail(const QString& text);
    int count() const { return m_count; }

private:
    std::function<void()> m_beforeWrite;
    int m_count = 0;
};

// The common error report: the failure's description, the same words the window shows.
class StderrErrorReport final : public ErrorReport {
public:
    explicit StderrErrorReport(StderrFailures& failures);
    void report(const QString& description, const QString& location, int line) override;

private:
    StderrFailures& m_failures;
};

// A search's failures: one line each, naming the file and the query where the failure is theirs.
class StderrSearchFailures final : public SearchFailures {
public:
    explicit StderrSearchFailures(StderrFailures& failures);
    void failed(const SearchFailure& failure) override;

private:
    StderrFailures& m_failures;
};
