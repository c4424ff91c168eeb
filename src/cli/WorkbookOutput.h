#pragma once
// "quarrow extract --xlsx FILE": the rows of the run also go out as a workbook, written by the same routine
// as the window's "Save Results As Excel File" but to the named file and without opening it.

#include "extract/ResultSink.h"

#include <QString>
#include <QStringList>

class StderrFailures;
class StdoutResultSink;

// Passes every row on to the standard-output sink and, when recording, keeps the rows that sink took.
class RowRecordingSink final : public ResultSink {
public:
    RowRecordingSink(StdoutResultSink& inner, bool record);

    bool resultExists(QStringView text) override;
    void appendResult(QStringView text) override;
    bool appendResultIfNew(QStringView text) override;
    void setListUpdatesEnabled(bool enabled) override;

    const QStringList& rows() const { return m_rows; }

private:
    StdoutResultSink& m_inner;
    bool m_record;
    QStringList m_rows;
};

// Writes the rows under the heading "Results" as a workbook at path, replacing a file there; what fails or
// does not fit is written to standard error as a failure.
void writeRowsWorkbook(const QStringList& rows, const QString& path, StderrFailures& failures);
