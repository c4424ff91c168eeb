#pragma once
// The common error report: one message per failing step, naming the failure, the operation's location
// text and the step's line number. The window shows it in a message box; the command line writes it to
// standard error.

#include <QString>

class ErrorReport {
public:
    ErrorReport() = default;
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;
    virtual ~ErrorReport() = default;

    virtual void report(const QString& description, const QString& location, int line) = 0;
};

// The message exactly as the error box shows it.
QString errorReportText(const QString& description, const QString& location, int line, const QString& supportAddress);
