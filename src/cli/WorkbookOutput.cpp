/*
 * RowRecordingSink stands in front of a StdoutResultSink and forwards every call to it. When
 * recording, it also copies each row the inner sink took, so writeRowsWorkbook can turn that list
 * into a workbook after the run.
 */
#include "cli/WorkbookOutput.h"

#include "cli/StderrReports.h"
#include "cli/StdoutResultSink.h"
#include "kernel/PlatformError.h"
#include "results/Workbook.h"

RowRecordingSink::RowRecordingSink(StdoutResultSink& inner, bool record)
    : m_inner(inner)
    , m_record(record)
{
}

bool RowRecordingSink::resultExists(QStringView text)
{
    return m_inner.resultExists(text);
}

void RowRecordingSink::appendResult(QStringView text)
{
    m_inner.appendResult(text);
    // A row is copied only after the inner sink has taken it, so rows() keeps the order in which
    // rows were written.
    if (m_record)
        m_rows << text.toString();
}

void RowRecordingSink::appendResultIfNew(QStringView text)
{
    // The inner sink decides in one look-up; a row it took shows in its count.
    const qint64 before = m_inner.rowsWritten();
    m_inner.appendResultIfNew(text);
    if (m_record && m_inner.rowsWritten() != before)
        m_rows << text.toString();
}

void RowRecordingSink::setHeading(const QString& heading)
{
    m_inner.setHeading(heading);
}

void RowRecordingSink::setListUpdatesEnabled(bool enabled)
{
    m_inner.setListUpdatesEnabled(enabled);
}

void writeRowsWorkbook(const QStringList& rows, const QString& path, StderrFailures& failures)
{
    // Notes on what did not fit and any std::exception are both reported through failures, so no
    // std::exception leaves this function.
    try {
        WorkbookNotes notes;
        writeWorkbook(resultsSheet(rows), path, &notes);
        if (!notes.isEmpty())
            failures.fail(notes.text());
    } catch (const std::exception& error) {
        failures.fail(describeException(error));
    }
}
