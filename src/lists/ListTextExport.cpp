/*
 * Writes a list's columns to a file or device as padded columns, CSV, or JSON Lines. ExportRun
 * drives one export as numbered steps: measure widths (padded only), open the device and write the
 * heading, write the rows, flush, then commit or cancel an OutputFile, with progress shown in
 * between. PaddedLineWriter gathers each format's UTF-8 bytes and writes them in large blocks,
 * writing nothing after its first failed write. The yield function is called between cells so the
 * window stays live, so every row read first checks that the row still exists.
 */
#include "lists/ListTextExport.h"
#include "kernel/ReportLocations.h"

#include "io/OutputFile.h"
#include "kernel/PlatformError.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "text/DataFields.h"
#include "text/Utf8Encoding.h"

#include <algorithm>
#include <cmath>
#include <QIODevice>
#include <string>
#include <vector>

namespace {
// Lines are gathered as UTF-8 and written in blocks of about this many bytes: one write per line would cost a
// system call per row of a million-row list.
constexpr size_t kBlockBytes = size_t{1} << 19;

// What the progress display is reset to once an export ends (step 118).
const QString kIdleText = QStringLiteral("Progress Bar");

// The list's cell in a column as the list shows it.
QString cellText(const IndexedRowList& list, int row, int column)
{
    return list.cell(row, column);
}

// Length in UTF-16 units of the QString; column 0 reads the row's own text.
qsizetype cellLength(const IndexedRowList& list, int row, int column)
{
    return column == 0 ? list.text(row).size() : list.cell(row, column).size();
}

// JSON keys are the headings, each once: a repeated heading gets " (2)", " (3)"...
QStringList uniqueKeys(const IndexedRowList& list)
{
    QStringList keys;
    for (int column = 0; column < list.columnTotal(); ++column) {
        QString key = list.heading(column);
        // The suffix is built from the plain heading each time: "Name", "Size", "Name", "Name"
        // give "Name", "Size", "Name (2)", "Name (3)".
        for (int copy = 2; keys.contains(key); ++copy)
            key = list.heading(column) + QStringLiteral(" (%1)").arg(copy);
        keys << key;
    }
    return keys;
}

QString cannotWrite(const QString& fileName, const QIODevice& device)
{
    return QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + device.errorString();
}

// Builds padded lines and writes them to the device in blocks. After the first failed write it writes
// nothing more, so a file that cannot be written gives one report, not one per line.
class PaddedLineWriter {
public:
    PaddedLineWriter(QIODevice& device, const QString& fileName)
        : m_device(device)
        , m_fileName(fileName)
    {
        // The extra room lets the line that pushes the buffer past the block size usually fit
        // without growing it.
        m_bytes.reserve(kBlockBytes + 4096);
    }

    // A mark stays valid while one line is built, because flushes happen only at line ends.
    // dropFrom then discards a half-built line.
    size_t mark() const { return m_bytes.size(); }
    void dropFrom(size_t mark) { m_bytes.resize(mark); }

    void appendCell(const QString& text, qsizetype width) { appendPaddedCell(m_bytes, text, width); }
    void appendText(const QString& text) { appendUtf8(text, m_bytes, false); }

    void endLine()
    {
        endPaddedLine(m_bytes);
        flushIfFull();
    }
    void endDataLine(const char* lineEnd)
    {
        m_bytes.append(lineEnd);
        flushIfFull();
    }

    void flushIfFull()
    {
        if (m_bytes.size() >= kBlockBytes)
            flush();
    }

    void flush()
    {
        // Once failed, later flushes return at once, so one unwritable file gives one report.
        if (m_failed || m_bytes.empty())
            return;
        const bool written =
            m_device.write(m_bytes.data(), static_cast<qint64>(m_bytes.size())) == static_cast<qint64>(m_bytes.size());
        // Cleared before the check: a block that failed to write is dropped, not retried.
        m_bytes.clear();
        if (!written) {
            m_failed = true;
            throw PlatformError(cannotWrite(m_fileName, m_device));
        }
    }

    bool failed() const { return m_failed; }

private:
    QIODevice& m_device;
    const QString& m_fileName;
    std::string m_bytes;
    bool m_failed = false;
};

// One export of one list. run() must be called once; the device, file name and yield function are
// held by reference and must outlive it.
class ExportRun {
public:
    // outputFile, when given, is the device itself, to be committed at the end.
    ExportRun(const IndexedRowList& list, QIODevice& device, OutputFile* outputFile, const QString& fileName,
              ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors,
              ListFileFormat format = ListFileFormat::PaddedColumns)
        : m_format(format)
        , m_list(list)
        , m_device(device)
        , m_outputFile(outputFile)
        , m_progress(progress)
        , m_yield(yield)
        , m_errors(errors)
        , m_fileName(fileName)
        , m_writingText(QStringLiteral("Writing file: ") + progressFilePart(fileName))
        , m_writer(device, m_fileName)
    {
    }

    // True when the whole list was written; a failing progress display does not count against it.
    bool run()
    {
        Steps step(m_errors, locationText(ReportLocation::writePaddedColumns));
        m_columns = m_list.columnTotal();
        m_rows = m_list.count();
        step(100, [&] { showProgress(1, m_writingText); });
        // The step call stands left of && each time, so every step runs even after an earlier one
        // failed. Only the measuring, writing, flushing and closing steps count towards the
        // result; the progress steps do not.
        bool written = step(102, [&] { measureColumns(); });
        step(104, [&] { showProgress(10, m_writingText); });
        written = step(106,
                       [&] {
                           openDevice();
                           writeHeading();
                       }) &&
                  written;
        step(108, [&] { showProgress(20, m_writingText); });
        written = step(110, [&] { writeRows(); }) && written;
        written = step(112,
                       [&] {
                           if (m_open)
                               m_writer.flush();
                       }) &&
                  written;
        step(114, [&] {
            if (m_progress) {
                m_progress->setProgressValue(100);
                m_progress->setProgressText(QStringLiteral("Done."));
            }
        });
        written = step(116, [&] { close(); }) && written;
        step(118, [&] {
            if (m_progress) {
                m_progress->setProgressValue(0);
                m_progress->setProgressText(kIdleText);
            }
        });
        // m_open rules out a device never opened. failed() catches a write that failed in a step
        // whose failure was already counted.
        return written && m_open && !m_writer.failed();
    }

private:
    void yieldNow() const
    {
        if (m_yield)
            m_yield();
    }

    void showProgress(int value, const QString& text)
    {
        if (!m_progress)
            return;
        // Yielding before and after lets the display repaint with the new value.
        yieldNow();
        m_progress->setProgressValue(value);
        m_progress->setProgressText(text);
        m_shownValue = value;
        yieldNow();
    }

    // Rows may go away while the window is live (a removal pressed meanwhile): a row that is no longer
    // there ends the pass instead of being read past the end of the list.
    bool rowStillThere(int row) const { return row < m_list.count(); }

    void measureColumns()
    {
        // Only padded columns need widths; for CSV and JSON Lines m_widths stays empty and width()
        // gives 0.
        if (m_format != ListFileFormat::PaddedColumns)
            return;
        m_widths.assign(static_cast<size_t>(m_columns), 0);
        for (int column = 0; column < m_columns; ++column) {
            qsizetype width = m_list.heading(column).size();
            for (int row = 0; row < m_rows; ++row) {
                yieldNow();
                if (!rowStillThere(row))
                    break;
                // Each column starts at its heading's length and is widened by every cell of the
                // rows still present.
                width = widenedColumn(width, cellLength(m_list, row, column));
            }
            m_widths[static_cast<size_t>(column)] = width;
        }
    }

    void openDevice()
    {
        // A device the caller already opened is used as it is. An unopened one is opened
        // truncated.
        if (!m_device.isOpen() && !m_device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // An output file's own text already names the file and says what failed.
            if (m_outputFile)
                throw PlatformError(m_device.errorString());
            throw PlatformError(QStringLiteral("Cannot create ") + m_fileName + QStringLiteral(": ") +
                                m_device.errorString());
        }
        // A device opened read-only is refused before anything is written.
        if (!m_device.isWritable())
            throw PlatformError(QStringLiteral("Cannot write ") + m_fileName +
                                QStringLiteral(": not open for writing"));
        m_open = true;
    }

    void writeHeading()
    {
        // JSON Lines has no heading line; the headings become the keys of each row's object.
        if (m_format == ListFileFormat::JsonLines) {
            m_keys = uniqueKeys(m_list);
            return;
        }
        if (m_format == ListFileFormat::Csv) {
            QString line;
            for (int column = 0; column < m_columns; ++column) {
                if (column > 0)
                    line += QLatin1Char(',');
                appendCsvField(m_list.heading(column), line);
            }
            m_writer.appendText(line);
            // CSV lines end in CR LF, while JSON Lines rows end in LF alone.
            m_writer.endDataLine("\r\n");
            return;
        }
        for (int column = 0; column < m_columns; ++column) {
            yieldNow();
            m_writer.appendCell(m_list.heading(column), width(column));
        }
        m_writer.endLine();
    }

    void writeRows()
    {
        if (!m_open)
            return;
        const qint64 total = m_rows;
        for (int row = 0; row < m_rows; ++row) {
            yieldNow();
            // Taken before the row's cells so a row that vanishes mid-line leaves no partial line
            // in the file.
            const size_t lineStart = m_writer.mark();
            m_line.truncate(0);
            if (m_format == ListFileFormat::JsonLines)
                m_line += QLatin1Char('{');
            for (int column = 0; column < m_columns; ++column) {
                yieldNow();
                // Checked before each cell, since the yield just above may have let rows be
                // removed.
                if (!rowStillThere(row)) {
                    m_writer.dropFrom(lineStart);
                    return;
                }
                appendCell(column, cellText(m_list, row, column));
            }
            if (m_format == ListFileFormat::JsonLines)
                m_line += QLatin1Char('}');
            if (m_format != ListFileFormat::PaddedColumns)
                m_writer.appendText(m_line);
            // With no columns the loop above never checks, so the check happens here; such a row
            // still gives an empty padded line, an empty CSV line or "{}".
            if (m_columns == 0 && !rowStillThere(row))
                return;
            if (m_progress) {
                yieldNow();
                const qint64 done = qint64{row} + 1;
                // The bar only changes when its whole percentage does; the same value again shows nothing new.
                const int value = shownProgressValue(rowProgressValue(done, total));
                if (value != m_shownValue) {
                    m_progress->setProgressValue(value);
                    m_shownValue = value;
                }
                // Every thousandth row the text shows the count, as "Writing file: out.txt
                // (3000)".
                if (done % 1000 == 0)
                    m_progress->setProgressText(m_writingText + QStringLiteral(" (") + QString::number(done) +
                                                QLatin1Char(')'));
                yieldNow();
            }
            endLine();
        }
    }

    void appendCell(int column, const QString& text)
    {
        switch (m_format) {
        case ListFileFormat::PaddedColumns:
            m_writer.appendCell(text, width(column));
            return;
        case ListFileFormat::Csv:
            if (column > 0)
                m_line += QLatin1Char(',');
            appendCsvField(text, m_line);
            return;
        case ListFileFormat::JsonLines:
            if (column > 0)
                m_line += QLatin1Char(',');
            appendJsonString(m_keys.value(column), m_line);
            m_line += QLatin1Char(':');
            appendJsonString(text, m_line);
            return;
        }
    }

    void endLine()
    {
        switch (m_format) {
        case ListFileFormat::PaddedColumns:
            m_writer.endLine();
            return;
        case ListFileFormat::Csv:
            m_writer.endDataLine("\r\n");
            return;
        case ListFileFormat::JsonLines:
            m_writer.endDataLine("\n");
            return;
        }
    }

    void close()
    {
        // A device the caller passed in has no OutputFile: nothing to commit, and it is left open
        // for the caller.
        if (!m_open || !m_outputFile)
            return;
        if (m_writer.failed()) {
            // A failed write leaves the older file in place.
            m_outputFile->cancel(); // already reported; the older file stays
            return;
        }
        // The target is replaced only here, after every row was written.
        if (!m_outputFile->commit())
            throw PlatformError(m_outputFile->errorString());
    }

    qsizetype width(int column) const
    {
        // Columns past the measured widths, or any column outside padded format, pad to 0.
        return column < static_cast<int>(m_widths.size()) ? m_widths[static_cast<size_t>(column)] : 0;
    }

    const ListFileFormat m_format;
    const IndexedRowList& m_list;
    QIODevice& m_device;
    OutputFile* m_outputFile;
    ProgressDisplay* m_progress;
    const YieldFunction& m_yield;
    ErrorReport& m_errors;
    const QString m_fileName;
    const QString m_writingText;
    PaddedLineWriter m_writer;
    std::vector<qsizetype> m_widths;
    QStringList m_keys; // JSON Lines
    QString m_line;     // CSV and JSON Lines: the row being made
    int m_columns = 0;
    int m_rows = 0;
    int m_shownValue = -1;
    bool m_open = false;
};
} // namespace

bool writePaddedColumns(const IndexedRowList& list, QIODevice& device, const QString& fileName,
                        ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors)
{
    // Writes to a device the caller owns, always as padded columns; nothing is committed.
    return ExportRun(list, device, nullptr, fileName, progress, yield, errors).run();
}

bool writePaddedColumns(const IndexedRowList& list, const QString& fileName, ProgressDisplay* progress,
                        const YieldFunction& yield, ErrorReport& errors)
{
    // A pipe or a device (a FIFO, /dev/stdout) cannot be replaced by a new file, and must not be: it is
    // written in place. Everything else is replaced only once the whole text is written.
    return writeListFile(list, fileName, ListFileFormat::PaddedColumns, progress, yield, errors);
}

bool writeListFile(const IndexedRowList& list, const QString& fileName, ListFileFormat format,
                   ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors)
{
    // The OutputFile is both the device written to and the file committed at the end.
    OutputFile file(fileName, OutputFile::Special::WriteInPlace);
    return ExportRun(list, file, &file, fileName, progress, yield, errors, format).run();
}

ListFileFormat listFileFormatFor(const QString& fileName)
{
    // Compared in lower case, so "LIST.CSV" is CSV; ".ndjson" also gives JSON Lines, and any other
    // name, one without an extension included, gives padded columns.
    const QString name = fileName.toLower();
    if (name.endsWith(QStringLiteral(".csv")))
        return ListFileFormat::Csv;
    if (name.endsWith(QStringLiteral(".jsonl")) || name.endsWith(QStringLiteral(".ndjson")))
        return ListFileFormat::JsonLines;
    return ListFileFormat::PaddedColumns;
}

double rowProgressValue(qint64 row, qint64 total)
{
    // An empty list counts as finished.
    if (total <= 0)
        return 100.0;
    // Adds total/2000 rows before dividing; with fewer than 2,000 rows that is nothing.
    return static_cast<double>(row + total / 2000) / static_cast<double>(total) * 100.0;
}

int shownProgressValue(double value)
{
    // Written as a negated test so NaN gives 0 as well as zero and negatives.
    if (!(value > 0.0))
        return 0;
    if (value >= 100.0)
        return 100;
    // Between the bounds it rounds to the nearest whole percent, halves away from zero.
    return static_cast<int>(std::lround(value));
}

QString progressFilePart(const QString& fileName)
{
    // Only "/" counts as a separator: "/tmp/a/out.txt" gives "out.txt", and a name with no "/" is
    // kept whole, since lastIndexOf's -1 becomes 0.
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}
