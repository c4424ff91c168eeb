#include "results/Workbook.h"

#include "kernel/PlatformError.h"
#include "lists/ReportList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace {
int characterCount(const QString& text)
{
    // Code points: a surrogate pair is one character to the spreadsheet.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }));
}

// The first `limit` code points of text.
QString cutToCharacters(const QString& text, int limit)
{
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            continue;
        if (seen == limit)
            return text.left(i);
        ++seen;
    }
    return text;
}

void failWith(const QString& what, lxw_error error)
{
    throw PlatformError(QStringLiteral("%1: %2").arg(what, QString::fromLatin1(lxw_strerror(error))));
}

// Writes the complete workbook to a path that nobody else looks at yet.
void writeXlsx(const Sheet& sheet, const QString& path, WorkbookNotes& notes)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(encodedPath.constData(), &options);
    if (!workbook)
        throw PlatformError(QStringLiteral("Out of memory while starting the workbook %1").arg(path));
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_error error = LXW_NO_ERROR;

    const auto writeCell = [&](int row, int column, const QString& text) {
        if (error != LXW_NO_ERROR)
            return;
        QString cell = text;
        if (characterCount(cell) > kMaxCellCharacters) {
            cell = cutToCharacters(cell, kMaxCellCharacters);
            ++notes.cutCells;
        }
        const QByteArray utf8 = cell.toUtf8();
        error = worksheet_write_string(worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                       utf8.constData(), nullptr);
    };

    for (int column = 0; column < sheet.headings.size(); ++column)
        writeCell(0, column, sheet.headings[column]);
    const int rowsThatFit = std::min(static_cast<int>(sheet.rows.size()), kMaxSheetRows - 1);
    notes.rowsLeftOut = static_cast<int>(sheet.rows.size()) - rowsThatFit;
    for (int row = 0; row < rowsThatFit; ++row) {
        const QStringList& cells = sheet.rows[row];
        for (int column = 0; column < cells.size(); ++column)
            writeCell(row + 1, column, cells[column]);
    }
    const QList<double> widths = fittedColumnWidths(sheet);
    for (int column = 0; column < widths.size() && error == LXW_NO_ERROR; ++column)
        error = worksheet_set_column(worksheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                     widths[column], nullptr);

    // Closing writes the file; it also frees the workbook after a failed cell.
    const lxw_error closeError = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        failWith(QStringLiteral("The workbook %1 could not be filled").arg(path), error);
    if (closeError != LXW_NO_ERROR)
        failWith(QStringLiteral("The workbook %1 could not be written").arg(path), closeError);
}

// A hidden file in the target folder, so the rename that publishes it stays within one file system. It is
// removed when the object goes, unless it was published.
std::unique_ptr<QTemporaryFile> hiddenTemporaryFile(const QString& folder)
{
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.quarrow-workbook-XXXXXX.part"));
    if (!file->open())
        throw PlatformError(QStringLiteral("Cannot create a file in %1: %2").arg(folder, file->errorString()));
    file->close();
    return file;
}

// A new file gets the permissions the user's umask gives, not the temporary file's owner-only ones.
void giveUsualPermissions(const QString& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

void writeComplete(const Sheet& sheet, QTemporaryFile& temporary, WorkbookNotes* notes)
{
    WorkbookNotes found;
    writeXlsx(sheet, temporary.fileName(), found);
    giveUsualPermissions(temporary.fileName());
    if (notes)
        *notes = found;
}
} // namespace

QString WorkbookNotes::text() const
{
    QStringList parts;
    if (cutCells > 0)
        parts << QStringLiteral("%1 cell(s) held more than %2 characters and were cut to that length.")
                     .arg(cutCells)
                     .arg(kMaxCellCharacters);
    if (rowsLeftOut > 0)
        parts << QStringLiteral("%1 row(s) did not fit on the worksheet of %2 rows and were left out.")
                     .arg(rowsLeftOut)
                     .arg(kMaxSheetRows);
    return parts.join(QLatin1Char(' '));
}

Sheet sheetFromList(const ReportList& list, const YieldFunction& yield)
{
    const auto pump = [&yield] {
        if (yield)
            yield();
    };
    Sheet sheet;
    const int columns = list.columnTotal();
    for (int column = 0; column < columns; ++column) {
        pump();
        sheet.headings << list.heading(column);
    }
    const int rows = list.count();
    sheet.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        pump();
        QStringList cells;
        for (int column = 0; column < columns; ++column) {
            pump();
            // The list may have lost rows while the window ran; those are not there to read.
            if (row >= list.count())
                break;
            if (column == 0)
                cells << list.text(row);
            else
                cells << list.subItem(row, column).remove(QLatin1Char('='));
        }
        if (row >= list.count())
            break;
        sheet.rows << cells;
    }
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

void writeWorkbook(const Sheet& sheet, const QString& path, WorkbookNotes* notes)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::unique_ptr<QTemporaryFile> temporary = hiddenTemporaryFile(QFileInfo(absolute).absolutePath());
    writeComplete(sheet, *temporary, notes);
    if (::rename(QFile::encodeName(temporary->fileName()).constData(), QFile::encodeName(absolute).constData()) != 0)
        throw PlatformError(QStringLiteral("Cannot save the workbook as %1: %2")
                                .arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
    temporary->setAutoRemove(false);
}

QString writeNewWorkbook(const Sheet& sheet, const QString& folder, const QString& baseName, WorkbookNotes* notes)
{
    const QString absoluteFolder = QDir(folder).absolutePath();
    std::unique_ptr<QTemporaryFile> temporary = hiddenTemporaryFile(absoluteFolder);
    writeComplete(sheet, *temporary, notes);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt);
        const QString candidate = absoluteFolder + QLatin1Char('/') + baseName + suffix + QStringLiteral(".xlsx");
        // QFile::rename never replaces an existing file, so a name taken meanwhile is skipped, not overwritten.
        if (QFile::rename(temporary->fileName(), candidate)) {
            temporary->setAutoRemove(false);
            return candidate;
        }
        if (!QFile::exists(candidate))
            throw PlatformError(QStringLiteral("Cannot save the workbook as %1").arg(candidate));
    }
    throw PlatformError(QStringLiteral("Cannot find a free name for the workbook %1 in %2").arg(baseName, folder));
}
