#pragma once
// What writes the spreadsheet export's workbook file. The export runs the writer on a worker thread while
// the window keeps processing its events; tests put a writer of their own in its place to hold the writing
// for as long as they need.

#include "results/Workbook.h"

#include <QString>

class SheetWriter {
public:
    SheetWriter() = default;
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;
    virtual ~SheetWriter() = default;

    // Writes the sheet as a new workbook in folder, as writeNewWorkbook does, and gives the path written.
    // Throws PlatformError when it cannot. Runs on a thread of its own: it must not touch the lists.
    virtual QString writeNew(const Sheet& sheet, const QString& folder, const QString& baseName,
                             WorkbookNotes* notes) = 0;
};

// The writer of real .xlsx files.
SheetWriter& xlsxSheetWriter();
