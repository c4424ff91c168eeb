#pragma once
// Runs an operation as numbered steps (100, 102, ...). A step that throws is reported once with the
// operation's location and the step's number, and the operation goes on with its next step, so it always
// reaches its normal end.

#include "kernel/ErrorReport.h"
#include "kernel/PlatformError.h"

#include <QString>
#include <utility>

class Steps {
public:
    Steps(ErrorReport& report, QString location)
        : m_report(report)
        , m_location(std::move(location))
    {
    }

    // Runs one step; gives false when it failed (and was reported).
    template <class Step> bool operator()(int line, Step&& step)
    {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const std::exception& error) {
            m_report.report(describeException(error), m_location, line);
            return false;
        }
    }

    ErrorReport& report() const { return m_report; }
    const QString& location() const { return m_location; }

private:
    ErrorReport& m_report;
    QString m_location;
};

// The location text of an operation: "in Halvex2021/08/31.<module>.<operation> ".
QString locationText(QStringView moduleAndOperation);
