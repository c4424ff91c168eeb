/*
 * Turns list rows into .xlsx workbooks through libxlsxwriter, which is loaded on first use.
 * WorkbookWriter opens an OutputFile part beside the target and writes the heading row. It then
 * writes each row's cells after workbookCellText has made them fit XML and a cell's length,
 * tallying what is cut, replaced or left out in WorkbookNotes. finish sets the column widths,
 * closes the library's workbook and commits the part under the path or the first free name.
 * readSheetRows feeds a list's rows to any sink; the Sheet helpers build whole sheets in memory
 * for writeSheet.
 */
#include "results/Workbook.h"

#include "io/OutputFile.h"
#include "kernel/PlatformError.h"
#include "lists/IndexedRowList.h"
#include "text/FileNameBytes.h"
#include "text/Utf8Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {
// Written in place of every character that allowedInXml refuses.
constexpr char16_t kReplacement = 0xFFFD;

// The spreadsheet library, loaded when the first workbook is started rather than when the program starts:
// most runs of the command line write none, and loading it with the libraries it needs (zip, crypto) would
// cost every run start-up time and memory.
struct XlsxLibrary {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_close) closeWorkbook = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&lxw_strerror) describeError = nullptr;
    QString failure; // why it could not be loaded; empty when it was
};

XlsxLibrary loadXlsxLibrary()
{
    XlsxLibrary library;
    // RTLD_NOW resolves every symbol the library needs while loading, so a missing dependency
    // fails here rather than in the middle of a write; RTLD_LOCAL keeps its symbols out of the
    // program's global namespace.
    void* handle = ::dlopen(QUARROW_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    // With no handle the function stays null. Only the first failure is kept, so the message
    // carries dlopen's reason when loading failed, or else the first symbol not found, naming it
    // when dlerror has nothing to say.
    const auto resolve = [&](auto& function, const char* name) {
        if (handle)
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function && library.failure.isEmpty()) {
            const char* reason = ::dlerror();
            library.failure = QStringLiteral("The spreadsheet library %1 cannot be loaded: %2")
                                  .arg(QString::fromLatin1(QUARROW_XLSXWRITER_SONAME),
                                       reason ? QString::fromLocal8Bit(reason)
                                              : QStringLiteral("no %1").arg(QString::fromLatin1(name)));
        }
    };
    resolve(library.newWorkbook, "workbook_new_opt");
    resolve(library.addWorksheet, "workbook_add_worksheet");
    resolve(library.closeWorkbook, "workbook_close");
    resolve(library.writeString, "worksheet_write_string");
    resolve(library.setColumn, "worksheet_set_column");
    resolve(library.describeError, "lxw_strerror");
    return library;
}

// Loaded once; the library stays for the life of the program.
const XlsxLibrary& xlsxLibrary()
{
    // A function-local static is initialised once, even when it is first reached from the worker
    // thread that finishes a workbook; a failure is kept too, so loading is never tried again.
    static const XlsxLibrary library = loadXlsxLibrary();
    return library;
}

int characterCount(const QString& text)
{
    // Code points: a surrogate pair is one character to the spreadsheet.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }));
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// True when text holds _xHHHH_ at i, which a spreadsheet reads as the escape of one character.
bool startsEscape(QStringView text, qsizetype i)
{
    // Seven units are needed: underscore, x, four hex digits, underscore. For example "_x00e9_"
    // matches, while "_x00g9_" or a text ending in "_x00" does not.
    if (i + 7 > text.size() || text[i] != QLatin1Char('_') || text[i + 1] != QLatin1Char('x') ||
        text[i + 6] != QLatin1Char('_'))
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text[k]))
            return false;
    return true;
}

// Whether XML 1.0 allows the character (a whole code point).
bool allowedInXml(char32_t code)
{
    // Below space, only tab, line feed and carriage return pass. A code in the surrogate range
    // here is an unpaired half, because workbookCellText joins pairs before calling.
    if (code < 0x20)
        return code == 0x09 || code == 0x0A || code == 0x0D;
    if (code >= 0xD800 && code <= 0xDFFF)
        return false;
    return code != 0xFFFE && code != 0xFFFF;
}

QString describeLibraryError(lxw_error error)
{
    // Memory and file failures get plain words; any other code falls to the library's own
    // description, which is reached only after start has found the library loaded, since a
    // workbook exists only then.
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("the memory ran out");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("the file or its scratch file could not be written");
    default:
        return QStringLiteral("the spreadsheet library failed (%1)")
            .arg(QString::fromLatin1(xlsxLibrary().describeError(error)));
    }
}

// The library writes its own lines to standard error when writing fails. The user gets one report naming
// their file from this program instead, so those lines are held back while the library works.
class LibraryLinesHeldBack {
public:
    LibraryLinesHeldBack()
    {
        // Flushing first sends text already buffered for standard error out before the switch. The
        // descriptor belongs to the whole process, so writes from every thread go to /dev/null
        // meanwhile. When dup or open fails, nothing is redirected and the destructor has nothing
        // to restore.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~LibraryLinesHeldBack()
    {
        // Flushing before restoring sends whatever the library left buffered to /dev/null rather
        // than to the real standard error.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    LibraryLinesHeldBack(const LibraryLinesHeldBack&) = delete;
    LibraryLinesHeldBack& operator=(const LibraryLinesHeldBack&) = delete;

private:
    int m_saved = -1;
};
} // namespace

QByteArray workbookCellText(QStringView text, qint64& replaced, bool& cut, int* shownCharacters)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    // Both the characters the cell shows and those the library counts (escapes included) stay within a cell.
    int shown = 0;
    int written = 0;
    cut = false;
    // Walks by code point: a high surrogate followed by a low one is joined into one code and uses
    // two units, while a half on its own stays a single unit and is replaced below.
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            units = 2;
        }
        if (!allowedInXml(code)) {
            code = kReplacement;
            ++replaced;
        }
        // Only an underscore that opens _xHHHH_ is escaped, as _x005F_, the underscore's own code,
        // so a spreadsheet reading the cell gets the text back as it was. A carriage return
        // becomes _x000D_. Each escape counts 7 toward the library's limit but shows as one
        // character.
        const bool escapeUnderscore = code == u'_' && startsEscape(text, i);
        const bool escapeReturn = code == u'\r';
        const int cost = escapeUnderscore || escapeReturn ? 7 : 1;
        // Cuts only between whole characters, never inside an escape. For example, a text of
        // carriage returns alone fits 4681 of them (4681 × 7 = 32767 written, 4681 shown), and the
        // 4682nd sets cut; plain text is cut after 32767 characters.
        if (shown + 1 > kMaxCellCharacters || written + cost > kMaxCellCharacters) {
            cut = true;
            break;
        }
        if (escapeUnderscore)
            out.append("_x005F_");
        else if (escapeReturn)
            out.append("_x000D_");
        else
            appendUtf8Code(out, code);
        ++shown;
        written += cost;
        i += units;
    }
    if (shownCharacters)
        *shownCharacters = shown;
    return out;
}

WorkbookWriter::WorkbookWriter(const QString& path)
    : m_path(path)
{
}

WorkbookWriter::~WorkbookWriter()
{
    close();
}

// Used when start fails and by the destructor. The library's workbook is closed with its lines
// held back before the OutputFile part is cancelled.
void WorkbookWriter::close()
{
    if (m_workbook) {
        LibraryLinesHeldBack quiet;
        xlsxLibrary().closeWorkbook(m_workbook);
    }
    m_workbook = nullptr;
    m_worksheet = nullptr;
    if (m_file)
        m_file->cancel();
}

void WorkbookWriter::start(const QStringList& headings)
{
    const XlsxLibrary& library = xlsxLibrary();
    // Once the library has failed to load, every start fails with the reason kept from that first
    // attempt.
    if (!library.failure.isEmpty())
        throw PlatformError(QStringLiteral("Cannot write the workbook %1: %2").arg(m_path, library.failure));
    // Special::Refuse makes the OutputFile turn down a device, FIFO or socket at the path.
    m_file = std::make_unique<OutputFile>(m_path, OutputFile::Special::Refuse);
    if (!m_file->open(QIODevice::WriteOnly))
        throw PlatformError(m_file->errorString());
    // The library keeps the rows it has written in a scratch file until it packs the workbook: beside the
    // target, where there is room for the workbook itself, rather than in a temporary folder held in memory.
    m_scratchFolder = encodeFileName(m_file->folder());
    // options.tmpdir points into m_scratchFolder's bytes. This is why the encoded folder is kept
    // as a member for as long as the workbook lives, not held as a temporary.
    lxw_workbook_options options{};
    // In constant-memory mode the library writes rows out in order and cannot go back to an
    // earlier one, so rows must come in rising order, as m_nextRow gives them.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_scratchFolder.data();
    options.use_zip64 = LXW_FALSE;
    LibraryLinesHeldBack quiet;
    // The library writes to the part name; the OutputFile moves that file to its final name only
    // on commit.
    m_workbook = library.newWorkbook(encodeFileName(m_file->partFileName()).constData(), &options);
    if (m_workbook)
        m_worksheet = library.addWorksheet(m_workbook, nullptr);
    if (!m_worksheet) {
        // errno is read at once, before close() can change it.
        const int error = errno;
        close();
        throw PlatformError(QStringLiteral("Cannot write the workbook %1: no scratch file could be made in %2 (%3)")
                                .arg(m_path, decodeFileName(m_scratchFolder), OutputFile::describeErrno(error)));
    }
    // Headings fill row 0, so data rows start at row 1.
    for (int column = 0; column < headings.size(); ++column)
        writeCell(0, column, headings[column]);
    m_nextRow = 1;
}

void WorkbookWriter::writeCell(int row, int column, QStringView text)
{
    // After the first library error, every later cell is skipped, and finish reports that error.
    if (m_libraryError != LXW_NO_ERROR || !m_worksheet)
        return;
    if (column >= kMaxSheetColumns) {
        // Records how far past the last column any row reached, not a sum over rows. A row with
        // cells up to column 16385 gives 2, and a later, narrower row leaves that 2 as it is.
        m_notes.columnsLeftOut = std::max(m_notes.columnsLeftOut, column - kMaxSheetColumns + 1);
        return;
    }
    bool cut = false;
    int shown = 0;
    const QByteArray cell = workbookCellText(text, m_notes.replacedCharacters, cut, &shown);
    if (cut)
        ++m_notes.cutCells;
    // Every column's width is tracked from what it shows, empty cells included, so a column of
    // empty cells still gets the narrowest width in finish.
    if (column >= m_longest.size())
        m_longest.resize(column + 1, 0);
    m_longest[column] = std::max(m_longest[column], shown);
    if (cell.isEmpty())
        return; // an empty cell is no cell
    m_libraryError = xlsxLibrary().writeString(m_worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                               cell.constData(), nullptr);
}

bool WorkbookWriter::addRow(const QStringList& cells)
{
    // sheetFull turns true at 1048576, so after the heading row 1048575 data rows fit; each row
    // offered after that only adds to rowsLeftOut.
    if (sheetFull()) {
        ++m_notes.rowsLeftOut;
        return false;
    }
    for (int column = 0; column < cells.size(); ++column)
        writeCell(m_nextRow, column, cells[column]);
    ++m_nextRow;
    return true;
}

// The one-cell form of the row above, which needs no list to be built.
bool WorkbookWriter::addRow(QStringView cell)
{
    if (sheetFull()) {
        ++m_notes.rowsLeftOut;
        return false;
    }
    writeCell(m_nextRow, 0, cell);
    ++m_nextRow;
    return true;
}

QString WorkbookWriter::finish(WorkbookNotes* notes, const std::function<QString(int)>& newNameIn)
{
    // This also throws on a second call or after a failed start, since then there is no handle.
    if (!m_workbook)
        throw PlatformError(QStringLiteral("Cannot write the workbook %1: it was not started").arg(m_path));
    // One character of room, as a fitted column has; 255 is the widest column a spreadsheet takes.
    for (int column = 0; column < m_longest.size() && m_libraryError == LXW_NO_ERROR; ++column)
        m_libraryError =
            xlsxLibrary().setColumn(m_worksheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                    std::clamp(m_longest[column] + 1.0, 1.0, 255.0), nullptr);
    lxw_error closeError = LXW_NO_ERROR;
    // errno is zeroed so that only a system error raised while the workbook closes is blamed; a 0
    // afterwards means the library failed on its own.
    errno = 0;
    {
        LibraryLinesHeldBack quiet;
        closeError = xlsxLibrary().closeWorkbook(m_workbook);
    }
    const int systemError = errno;
    // The handles are cleared whatever the outcome, so close() in the destructor does not close
    // the workbook a second time.
    m_workbook = nullptr;
    m_worksheet = nullptr;
    // An error from writing cells or widths is reported ahead of one from closing, since it came
    // first.
    const auto error = static_cast<lxw_error>(m_libraryError != LXW_NO_ERROR ? m_libraryError : closeError);
    if (error != LXW_NO_ERROR) {
        m_file->cancel();
        // A system error names the cause, except for a memory failure, which gets the library's
        // own words.
        const bool fileError = error != LXW_ERROR_MEMORY_MALLOC_FAILED && systemError != 0;
        throw PlatformError(
            QStringLiteral("Cannot write the workbook %1: %2")
                .arg(m_path, fileError ? OutputFile::describeErrno(systemError) : describeLibraryError(error)));
    }
    QString written = m_path;
    // With a name function, attempts 1, 2, … are committed in turn until one succeeds. A name
    // refused while the part stays open moves on to the next attempt; a failure that closes the
    // part ends with its error. An empty name, such as attempt 1001 from newWorkbookNames, cancels
    // the part and gives up.
    if (newNameIn) {
        written.clear();
        for (int attempt = 1; written.isEmpty(); ++attempt) {
            const QString candidate = newNameIn(attempt);
            if (candidate.isEmpty()) {
                m_file->cancel();
                throw PlatformError(QStringLiteral("Cannot find a free name for the workbook %1").arg(m_path));
            }
            if (m_file->commitAs(candidate))
                written = candidate;
            else if (!m_file->isOpen())
                throw PlatformError(m_file->errorString());
        }
    } else if (!m_file->commit()) {
        throw PlatformError(m_file->errorString());
    }
    // Notes are handed over only on success; a throw leaves the caller's notes as they were.
    if (notes)
        *notes = m_notes;
    return written;
}

QString WorkbookNotes::text() const
{
    // Sentences come in a fixed order, joined by spaces; the text is empty when isEmpty() is true.
    QStringList parts;
    if (cutCells > 0)
        parts << QStringLiteral("%1 cell(s) held more than %2 characters and were cut to that length.")
                     .arg(cutCells)
                     .arg(kMaxCellCharacters);
    if (rowsLeftOut > 0)
        parts << QStringLiteral("%1 row(s) did not fit on the worksheet of %2 rows and were left out.")
                     .arg(rowsLeftOut)
                     .arg(kMaxSheetRows);
    if (columnsLeftOut > 0)
        parts << QStringLiteral("%1 column(s) did not fit on the worksheet of %2 columns and were left out.")
                     .arg(columnsLeftOut)
                     .arg(kMaxSheetColumns);
    if (replacedCharacters > 0)
        parts << QStringLiteral("%1 character(s) that a workbook cannot hold were written as U+FFFD.")
                     .arg(replacedCharacters);
    return parts.join(QLatin1Char(' '));
}

qint64 readSheetRows(const IndexedRowList& list, const YieldFunction& yield,
                     const std::function<void(const QStringList&)>& startSheet,
                     const std::function<bool(const QStringList&)>& addRow)
{
    // yield may be empty, so every call goes through this check.
    const auto pump = [&yield] {
        if (yield)
            yield();
    };
    QStringList headings;
    // The column total and the row count are read once. Because the window runs during each yield,
    // every row is checked again against the list's current count.
    const int columns = list.columnTotal();
    for (int column = 0; column < columns; ++column) {
        pump();
        headings << list.heading(column);
    }
    startSheet(headings);
    const int rows = list.count();
    QStringList cells;
    for (int row = 0; row < rows; ++row) {
        pump();
        cells.clear();
        for (int column = 0; column < columns; ++column) {
            pump();
            // The list may have lost rows while the window ran; those are not there to read.
            if (row >= list.count())
                break;
            // A plain sub-item loses its "=" signs, as the workbook always did; the cells of the results'
            // table and the fields of a row are data and stay whole (every cell is text, never a formula).
            if (list.columnField(column) == IndexedRowList::kSubItem && column > 0)
                cells << list.subItem(row, column).remove(QLatin1Char('='));
            else
                cells << list.cell(row, column);
        }
        // A row that vanished partway through is dropped whole rather than sent with only some of
        // its cells, and reading stops, since every later row is gone as well.
        if (row >= list.count())
            break;
        // Gives the rows after the refused one. With 10 rows and addRow refusing row 7, rows 8 and
        // 9 make 2; the sink's addRow counts the refused row itself, as WorkbookWriter::addRow
        // does.
        if (!addRow(cells))
            return rows - row - 1;
    }
    return 0;
}

Sheet sheetFromList(const IndexedRowList& list, const YieldFunction& yield)
{
    Sheet sheet;
    // The reserve uses the count taken at the start. This sink never refuses a row, so the
    // rows-left result is always 0 and is ignored.
    sheet.rows.reserve(list.count());
    readSheetRows(
        list, yield, [&sheet](const QStringList& headings) { sheet.headings = headings; },
        [&sheet](const QStringList& cells) {
            sheet.rows << cells;
            return true;
        });
    return sheet;
}

Sheet resultsSheet(const QStringList& rows)
{
    Sheet sheet;
    sheet.headings << QStringLiteral("Results");
    sheet.rows.reserve(rows.size());
    for (const QString& row : rows)
        sheet.rows << QStringList{row};
    return sheet;
}

QList<double> fittedColumnWidths(const Sheet& sheet)
{
    // Rows may be ragged: the column count is the widest of the headings and of every row, and a
    // missing cell counts as 0 characters.
    qsizetype columns = sheet.headings.size();
    for (const QStringList& row : sheet.rows)
        columns = std::max(columns, row.size());
    QList<int> longest(columns, 0);
    for (qsizetype column = 0; column < sheet.headings.size(); ++column)
        longest[column] = characterCount(sheet.headings[column]);
    for (const QStringList& row : sheet.rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            longest[column] = std::max(longest[column], characterCount(row[column]));
    QList<double> widths;
    widths.reserve(columns);
    // One character of room, as a fitted column has; 255 is the widest column a spreadsheet takes.
    for (const int characters : longest)
        widths << std::clamp(characters + 1.0, 1.0, 255.0);
    return widths;
}

namespace {
// Rows past the worksheet's end are not an error. addRow's false is ignored, and the writer counts
// those rows in the notes that finish hands back.
QString writeSheet(const Sheet& sheet, WorkbookWriter& writer, WorkbookNotes* notes,
                   const std::function<QString(int)>& newNameIn)
{
    writer.start(sheet.headings);
    for (const QStringList& row : sheet.rows)
        writer.addRow(row);
    return writer.finish(notes, newNameIn);
}
} // namespace

void writeWorkbook(const Sheet& sheet, const QString& path, WorkbookNotes* notes)
{
    WorkbookWriter writer(path);
    // With no name function, finish replaces a file at path.
    writeSheet(sheet, writer, notes, {});
}

std::function<QString(int)> newWorkbookNames(const QString& folder, const QString& baseName)
{
    // The folder is made absolute when the function is built, so a later change of working
    // directory does not move the names. Attempt 1 gives folder/baseName.xlsx and attempt 3 gives
    // folder/baseName (3).xlsx; past 1000 it gives an empty name, which ends the search in finish.
    return [absoluteFolder = QDir(folder).absolutePath(), baseName](int attempt) {
        if (attempt > 1000)
            return QString();
        const QString suffix = attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt);
        return absoluteFolder + QLatin1Char('/') + baseName + suffix + QStringLiteral(".xlsx");
    };
}

QString writeNewWorkbook(const Sheet& sheet, const QString& folder, const QString& baseName, WorkbookNotes* notes)
{
    const auto nameFor = newWorkbookNames(folder, baseName);
    // The writer's part file sits beside the first name; finish then commits it under whichever
    // name is free.
    WorkbookWriter writer(nameFor(1));
    return writeSheet(sheet, writer, notes, nameFor);
}
