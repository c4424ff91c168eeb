#pragma once
// "Save Results As Excel File": the results list goes out as a new workbook file in the user's documents
// folder, which the user's spreadsheet program then shows. Nothing is written when no spreadsheet program is
// installed or the list is empty; each press writes a file of its own, and the user is always told where it
// went: the progress bar names it, and so does a message when the program cannot show it. This is the
// window's side of it (the messages, the hourglass, the window kept live while the file is written); the
// file is made without a user interface, by Workbook through a SheetWriter. The rows go into the workbook
// as they are read, so the list is never copied whole, and no more are read than a worksheet takes.

#include "kernel/MousePointer.h"
#include "kernel/Services.h"
#include "results/SheetWriter.h"

#include <QString>

class ProgressDisplay;
class IndexedRowList;
class SpreadsheetApp;

QString spreadsheetMissingTestMessage();
QString spreadsheetMissingFeatureMessage();
// The progress bar's text once the workbook at path is written.
QString workbookWrittenText(const QString& path);
// The message when no program could show the workbook written at path.
QString workbookNotShownMessage(const QString& path);

// The user's documents folder, or the temporary folder when there is none that can be made.
QString defaultWorkbookFolder();
// "Quarrow Results 2024-05-01 13.45.07": the name of a workbook written now, before its extension.
QString workbookBaseName();

class ExcelExport {
public:
    // An empty folder means the default workbook folder at the time of each press. progress, when given,
    // names the written workbook.
    ExcelExport(IndexedRowList& results, Services services, SpreadsheetApp& spreadsheet, PointerHost& pointer,
                QString workbookFolder = {}, ProgressDisplay* progress = nullptr,
                SheetWriterFactory writers = makeXlsxSheetWriter);

    // The list exported from now on (the results' arrangement shown).
    void setList(IndexedRowList& results) { m_results = &results; }

    // True when a spreadsheet program is installed; tells the user when not. Reports nothing.
    bool isSpreadsheetAppInstalled();
    void exportToSpreadsheet();

    // The workbook the last press wrote, or empty.
    const QString& lastWorkbook() const { return m_lastWorkbook; }

private:
    IndexedRowList* m_results;
    Services m_services;
    SpreadsheetApp& m_spreadsheet;
    PointerHost& m_pointer;
    QString m_workbookFolder;
    ProgressDisplay* m_progress;
    SheetWriterFactory m_writers;
    QString m_lastWorkbook;
};
