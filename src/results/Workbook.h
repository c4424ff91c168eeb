#pragma once
// The spreadsheet workbook the results go out as: a sheet of text cells (a heading row, then one row per list
// row) written as a new .xlsx file with libxlsxwriter. Every cell is written as a string, so extracted text
// such as =1+1 stays text and is never run as a formula. The file is written under a hidden temporary name in
// the target folder and renamed when complete, so no half-written workbook is left where the user looks.

#include "kernel/Yield.h"

#include <QList>
#include <QString>
#include <QStringList>

class ReportList;

struct Sheet {
    QStringList headings;
    QList<QStringList> rows;
};

// What the workbook could not hold, for the caller to tell the user.
struct WorkbookNotes {
    int cutCells = 0;    // cells longer than a spreadsheet cell holds, cut to its limit
    int rowsLeftOut = 0; // rows past the last row of a worksheet
    bool isEmpty() const { return cutCells == 0 && rowsLeftOut == 0; }
    QString text() const;
};

// A spreadsheet cell holds at most this many characters; a worksheet this many rows.
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr int kMaxSheetRows = 1048576;

// The sheet of a list: the headings of its columns, then its rows in order, each row's text first and its
// sub-items after it with every "=" removed. The row count is taken at the start; rows removed meanwhile are
// not read. Yields before every heading, every row and every cell.
Sheet sheetFromList(const ReportList& list, const YieldFunction& yield);
// A one-column sheet of result rows under the heading "Results", cells unchanged.
Sheet resultsSheet(const QStringList& rows);

// Column widths in the spreadsheet's character units, fitted to the longest text of each column.
QList<double> fittedColumnWidths(const Sheet& sheet);

// Writes the workbook at path, replacing a file that is there. Throws PlatformError when it cannot be written;
// then nothing is left at path or beside it, and a file that was there is unchanged.
void writeWorkbook(const Sheet& sheet, const QString& path, WorkbookNotes* notes = nullptr);
// Writes the workbook in folder under baseName + ".xlsx", or baseName + " (2).xlsx" and so on when that name is
// taken, never replacing a file; gives the path written. Throws PlatformError as writeWorkbook does.
QString writeNewWorkbook(const Sheet& sheet, const QString& folder, const QString& baseName,
                         WorkbookNotes* notes = nullptr);
