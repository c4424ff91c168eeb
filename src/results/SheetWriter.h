#pragma once
// What writes the spreadsheet export's workbook file, row by row as the export reads the list, so that no
// more than a row is held however long the list. The export starts it and adds the rows on the window's
// thread; it finishes it (packing the file, which takes seconds for a million rows) on a worker thread
// while the window keeps processing its events. Tests put a writer of their own in its place to hold the
// finishing for as long as they need.

#include "results/Workbook.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

class SheetWriter {
public:
    SheetWriter() = default;
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;
    virtual ~SheetWriter() = default; // a workbook not finished leaves nothing behind

    // Starts a new workbook in folder, to be named as writeNewWorkbook names it, with the heading row.
    // Throws PlatformError when it cannot.
    virtual void start(const QString& folder, const QString& baseName, const QStringList& headings) = 0;
    // Adds the next row; false, with the row counted as left out, once the worksheet is full.
    virtual bool addRow(const QStringList& cells) = 0;
    // Counts rows never offered, the worksheet being full, as left out.
    virtual void leaveOut(qint64 rows) = 0;
    // Completes the workbook and gives the path written. Throws PlatformError when it cannot. Runs on a
    // thread of its own: it must not touch the lists.
    virtual QString finish(WorkbookNotes* notes) = 0;
};

using SheetWriterFactory = std::function<std::unique_ptr<SheetWriter>()>;

// A writer of a real .xlsx file.
std::unique_ptr<SheetWriter> makeXlsxSheetWriter();
