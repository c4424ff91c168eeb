/*
 * Writes the results list into a new workbook file and has the spreadsheet program show it,
 * keeping the window live meanwhile. exportToSpreadsheet runs numbered Steps in order: the
 * installed check, the hourglass, the file written through a SheetWriter from the factory as rows
 * stream in, any writer notes raised as an error, the progress text, the opening, and the pointer
 * reset. m_lastWorkbook holds the path the last press wrote.
 */
#include "results/ExcelExport.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "desktop/SpreadsheetApp.h"
#include "kernel/PlatformError.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "results/Workbook.h"

#include <chrono>
#include <future>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

// Used by the installed check; the export itself shows spreadsheetMissingFeatureMessage instead.
QString spreadsheetMissingTestMessage()
{
    return QStringLiteral(
        "Excel is not installed on this computer. You need to have it installed to use this software without error.");
}

QString spreadsheetMissingFeatureMessage()
{
    return QStringLiteral(
        "Excel is not installed on this computer. You need to have it installed to use this feature.");
}

QString workbookWrittenText(const QString& path)
{
    return QStringLiteral("Workbook saved: ") + path;
}

QString workbookNotShownMessage(const QString& path)
{
    return QStringLiteral("The results were saved in the workbook\r") + path +
           QStringLiteral("\r\rbut no spreadsheet program could show it. You can open it from there.");
}

// mkpath makes a missing documents folder and also succeeds on one that exists; an empty location
// or a failed mkpath gives the temporary folder.
QString defaultWorkbookFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::tempPath();
}

QString workbookBaseName()
{
    return QStringLiteral("Quarrow Results ") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
}

ExcelExport::ExcelExport(IndexedRowList& results, Services services, SpreadsheetApp& spreadsheet, PointerHost& pointer,
                         QString workbookFolder, ProgressDisplay* progress, SheetWriterFactory writers)
    : m_results(&results)
    , m_services(std::move(services))
    , m_spreadsheet(spreadsheet)
    , m_pointer(pointer)
    , m_workbookFolder(std::move(workbookFolder))
    , m_progress(progress)
    , m_writers(std::move(writers))
{
}

bool ExcelExport::isSpreadsheetAppInstalled()
{
    if (m_spreadsheet.isInstalled())
        return true;
    // A dialog that throws must not change the answer, so its failure is swallowed and false is
    // still returned.
    try {
        m_services.dialogs.tell(spreadsheetMissingTestMessage());
    } catch (const std::exception&) {
        // This test reports nothing of its own; its answer is all that counts.
    }
    return false;
}

void ExcelExport::exportToSpreadsheet()
{
    Steps step(m_services.errors, locationText(ReportLocation::exportToSpreadsheet));
    // Cleared first, so a press that stops before a file is written leaves it empty.
    m_lastWorkbook.clear();
    bool installed = false;
    step(100, [&] { installed = isSpreadsheetAppInstalled(); });
    if (!installed) {
        step(102, [&] { m_services.dialogs.tell(spreadsheetMissingFeatureMessage()); });
        return;
    }
    // An empty list returns before the hourglass goes up, so there is no pointer to reset.
    if (m_results->count() == 0)
        return;
    step(106, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    QString written;
    WorkbookNotes notes;
    step(110, [&] {
        const QString folder = m_workbookFolder.isEmpty() ? defaultWorkbookFolder() : m_workbookFolder;
        const QString baseName = workbookBaseName();
        const std::unique_ptr<SheetWriter> writer = m_writers();
        // The first callback starts the writer with the headings, the second hands each row to
        // addRow and returns its result to readSheetRows; the count readSheetRows gives back goes
        // to leaveOut.
        const qint64 unread = readSheetRows(
            *m_results, m_services.yield,
            [&](const QStringList& headings) { writer->start(folder, baseName, headings); },
            [&](const QStringList& cells) { return writer->addRow(cells); });
        writer->leaveOut(unread);
        // Packing the file is one library call that cannot yield, and a million rows take seconds: it runs
        // beside the window, while the window keeps processing its events.
        std::future<QString> pending =
            std::async(std::launch::async, [&writer, &notes] { return writer->finish(&notes); });
        // The task holds writer and notes by reference, so this loop must wait until finish
        // returns, yielding to the window every 10 ms.
        while (pending.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (m_services.yield)
                m_services.yield();
        // get gives finish's path, or rethrows what finish threw, in which case m_lastWorkbook
        // keeps its cleared value.
        written = pending.get();
        m_lastWorkbook = written;
    });
    step(112, [&] {
        // Notes from finish are raised only after the file exists, so m_lastWorkbook already names
        // it.
        if (!notes.isEmpty())
            throw PlatformError(notes.text());
    });
    step(113, [&] {
        if (m_progress && !written.isEmpty())
            m_progress->setProgressText(workbookWrittenText(written));
    });
    step(114, [&] {
        if (written.isEmpty())
            return;
        // The file is there whatever the program does with it: a program that cannot start, or dies at once,
        // must not leave the user without a word of where the workbook went.
        try {
            // Only PlatformError becomes the message; any other exception from open is left to the
            // step.
            m_spreadsheet.open(written);
        } catch (const PlatformError&) {
            m_services.dialogs.tell(workbookNotShownMessage(written));
        }
    });
    step(116, [&] { m_pointer.setMousePointer(MousePointer::Default); });
}
