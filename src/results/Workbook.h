#pragma once
// The spreadsheet workbook the results go out as: a sheet of text cells (a heading row, then one row per list
// row) written as a new .xlsx file with libxlsxwriter. Every cell is written as a string, so extracted text
// such as =1+1 stays text and is never run as a formula. The file is written under a hidden temporary name in
// the target folder and renamed when complete, so no half-written workbook is left where the user looks, and a
// failed write leaves an earlier file of that name as it was.

#include "kernel/Yield.h"

#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

class IndexedRowList;

struct Sheet {
    QStringList headings;
    QList<QStringList> rows;
};

// What the workbook could not hold, for the caller to tell the user.
struct WorkbookNotes {
    int cutCells = 0;              // cells longer than a spreadsheet cell holds, cut to its limit
    qint64 rowsLeftOut = 0;        // rows past the last row of a worksheet
    int columnsLeftOut = 0;        // columns past the last column of a worksheet
    qint64 replacedCharacters = 0; // characters a workbook cannot hold, written as U+FFFD
    bool isEmpty() const { return cutCells == 0 && rowsLeftOut == 0 && columnsLeftOut == 0 && replacedCharacters == 0; }
    QString text() const;
};

// A spreadsheet cell holds at most this many characters; a worksheet this many rows and columns.
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

// The sheet of a list: the headings of its columns, then its rows in order, each row's text first and its
// sub-items after it with every "=" removed. The row count is taken at the start; rows removed meanwhile are
// not read. Yields before every heading, every row and every cell.
Sheet sheetFromList(const IndexedRowList& list, const YieldFunction& yield);
// Reads the list as sheetFromList does but keeps nothing: the headings go to startSheet, then each row to
// addRow, which gives false once it takes no more (a full worksheet). Gives the rows left unread then.
qint64 readSheetRows(const IndexedRowList& list, const YieldFunction& yield,
                     const std::function<void(const QStringList&)>& startSheet,
                     const std::function<bool(const QStringList&)>& addRow);
// A one-column sheet of result rows under the heading "Results", cells unchanged.
Sheet resultsSheet(const QStringList& rows);

// Column widths in the spreadsheet's character units, fitted to the longest text of each column.
QList<double> fittedColumnWidths(const Sheet& sheet);

// A cell's text as the workbook's XML holds it, in UTF-8. Characters XML does not allow (controls other than
// tab, line feed and carriage return; U+FFFE and U+FFFF; half of a surrogate pair) become U+FFFD and are
// counted in replaced; a carriage return, and an underscore that would start an escape (_xHHHH_), are
// escaped as the file format says; a text longer than a cell holds is cut (cut set). Gives the characters
// the cell shows, for its column's width.
QByteArray workbookCellText(QStringView text, qint64& replaced, bool& cut, int* shownCharacters = nullptr);

class OutputFile;

// Writes a workbook row by row, keeping no more than one row in memory (the library's constant-memory mode),
// so a sheet of a million rows costs no more memory than one of ten. The file is written under a hidden part
// name beside the target and replaces it only when complete; a device, FIFO or socket at the path is refused.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter(); // a workbook not finished leaves nothing behind
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Checks the target, starts the workbook and writes the heading row. Throws PlatformError. The headings and
    // cells past the worksheet's last column are left out, and counted.
    void start(const QStringList& headings);
    // Adds the next row; false, with the row counted as left out, once the worksheet is full.
    bool addRow(const QStringList& cells);
    bool addRow(QStringView cell);
    bool sheetFull() const { return m_nextRow >= kMaxSheetRows; }
    // Counts rows that were never offered, the sheet being full, as left out.
    void leaveOut(qint64 rows) { m_notes.rowsLeftOut += rows; }
    // Fits the columns, completes the file and puts it at the path, replacing a file there; or, with
    // newNameIn set, under the first free name the function gives (it gets 1, 2, ...; empty when out of
    // names), never replacing a file. Gives the path written. Throws PlatformError naming the file.
    QString finish(WorkbookNotes* notes = nullptr, const std::function<QString(int)>& newNameIn = {});

private:
    void writeCell(int row, int column, QStringView text);
    void close();

    QString m_path;
    std::unique_ptr<OutputFile> m_file;
    QByteArray m_scratchFolder;
    struct lxw_workbook* m_workbook = nullptr;
    struct lxw_worksheet* m_worksheet = nullptr;
    int m_libraryError = 0;
    int m_nextRow = 0;
    QList<int> m_longest; // characters of each column's longest cell
    WorkbookNotes m_notes;
};

// Writes the workbook at path, replacing a file that is there. Throws PlatformError when it cannot be written;
// then nothing is left at path or beside it, and a file that was there is unchanged.
void writeWorkbook(const Sheet& sheet, const QString& path, WorkbookNotes* notes = nullptr);
// Writes the workbook in folder under baseName + ".xlsx", or baseName + " (2).xlsx" and so on when that name is
// taken, never replacing a file; gives the path written. Throws PlatformError as writeWorkbook does.
QString writeNewWorkbook(const Sheet& sheet, const QString& folder, const QString& baseName,
                         WorkbookNotes* notes = nullptr);
// The names writeNewWorkbook tries in turn (1, 2, ...), for WorkbookWriter::finish; empty when out of names.
std::function<QString(int)> newWorkbookNames(const QString& folder, const QString& baseName);
