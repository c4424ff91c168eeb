/*
 * Works as a RowPrinter that hands each row first to the standard output's printer, then to the
 * text spool, then to the workbook. Calls must come in order: setTableHeadings before begin(),
 * because begin() starts the workbook with those headings; print() between; and finish() last,
 * which commits or cancels each file and releases it.
 */
#include "cli/RunOutputs.h"

#include "cli/StderrReports.h"
#include "io/OutputFile.h"
#include "kernel/PlatformError.h"
#include "results/Workbook.h"
#include "rows/PaddedTextSpool.h"
#include "rows/StdoutPrinter.h"

#include <QDir>

namespace {
const QString kHeading = QStringLiteral("Results");
} // namespace

RunOutputs::RunOutputs(StdoutPrinter& inner, std::optional<QString> savePath, std::optional<QString> xlsxPath)
    : m_inner(inner)
    , m_savePath(std::move(savePath))
    , m_xlsxPath(std::move(xlsxPath))
{
}

RunOutputs::~RunOutputs() = default;

bool RunOutputs::begin(StderrFailures& failures)
{
    // One would replace the other, and the user would be left with one of the two.
    if (m_savePath && m_xlsxPath && OutputFile::sameTarget(*m_savePath, *m_xlsxPath)) {
        failures.fail(QStringLiteral("--save and --xlsx name one file: %1").arg(*m_xlsxPath));
        return false;
    }
    if (m_savePath) {
        // A pipe or a device (a FIFO another program reads, /dev/stdout) is written in place.
        m_saveFile = std::make_unique<OutputFile>(*m_savePath, OutputFile::Special::WriteInPlace);
        m_spool = std::make_unique<PaddedTextSpool>();
        if (!m_saveFile->open(QIODevice::WriteOnly)) {
            failures.fail(m_saveFile->errorString());
            m_saveFile.reset();
            return false;
        }
        // When the target is written in place, the scratch file goes to the temporary folder;
        // otherwise it goes beside the target.
        const QString scratch = m_saveFile->writesInPlace() ? QDir::tempPath() : m_saveFile->folder();
        if (!m_spool->open(scratch, *m_savePath)) {
            failures.fail(m_spool->error());
            // Cancelling drops the part file, so the existing target is not touched.
            m_saveFile->cancel();
            return false;
        }
    }
    if (m_xlsxPath) {
        m_workbook = std::make_unique<WorkbookWriter>(*m_xlsxPath);
        try {
            // Without table headings the sheet has one column, "Results". With headings, for
            // example {"name","size"}, the columns are path, name, size.
            m_workbook->start(m_tableHeadings.isEmpty() ? QStringList{kHeading}
                                                        : QStringList{QStringLiteral("path")} + m_tableHeadings);
        } catch (const std::exception& error) {
            failures.fail(describeException(error));
            m_workbook.reset();
            if (m_saveFile)
                m_saveFile->cancel();
            return false;
        }
    }
    return true;
}

void RunOutputs::finish(StderrFailures& failures)
{
    if (m_workbook) {
        try {
            WorkbookNotes notes;
            // A workbook that finishes with notes is still kept, but the notes count as a failure.
            m_workbook->finish(&notes);
            if (!notes.isEmpty())
                failures.fail(QStringLiteral("The workbook %1: %2").arg(*m_xlsxPath, notes.text()));
        } catch (const std::exception& error) {
            failures.fail(describeException(error));
        }
        m_workbook.reset();
    }
    if (m_saveFile) {
        // The spooled rows are written under the heading first; the file is committed only if that
        // succeeds, and otherwise it is cancelled.
        if (!m_spool->writeTo(*m_saveFile, kHeading)) {
            m_saveFile->cancel();
            failures.fail(m_spool->error());
        } else if (!m_saveFile->commit()) {
            failures.fail(m_saveFile->errorString());
        }
        m_saveFile.reset();
        m_spool.reset();
    }
}

void RunOutputs::print(const Row& row)
{
    m_inner.print(row);
    if (m_spool)
        m_spool->add(row.text);
    if (!m_workbook)
        return;
    // Plain rows take one cell. Table rows take their path and then their cells, matching the
    // headings given to start().
    if (row.cells.empty()) {
        m_workbook->addRow(row.text);
        return;
    }
    QStringList cells{row.path.toString()};
    for (const QString& cell : row.cells)
        cells << cell;
    m_workbook->addRow(cells);
}

// Batching only affects the standard output; the files take rows one at a time.
void RunOutputs::beginBatch()
{
    m_inner.beginBatch();
}

void RunOutputs::endBatch()
{
    m_inner.endBatch();
}
