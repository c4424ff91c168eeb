#include "lists/ListTextExport.h"
#include "kernel/ReportLocations.h"

#include "io/OutputFile.h"
#include "kernel/PlatformError.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <cmath>
#include <QIODevice>
#include <string>
#include <vector>

namespace {
// Lines are gathered as UTF-8 and written in blocks of about this many bytes: one write per line would cost a
// system call per row of a million-row list.
constexpr size_t kBlockBytes = size_t{1} << 19;

const QString kIdleText = QStringLiteral("Progress Bar");

// The list's cell in a column: the row's own text for the first, its sub-item for the others.
QString cellText(const IndexedRowList& list, int row, int column)
{
    return column == 0 ? list.text(row) : list.subItem(row, column);
}

qsizetype cellLength(const IndexedRowList& list, int row, int column)
{
    return column == 0 ? list.text(row).size() : list.subItem(row, column).size();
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
        m_bytes.reserve(kBlockBytes + 4096);
    }

    size_t mark() const { return m_bytes.size(); }
    void dropFrom(size_t mark) { m_bytes.resize(mark); }

    void appendCell(const QString& text, qsizetype width) { appendPaddedCell(m_bytes, text, width); }

    void endLine()
    {
        endPaddedLine(m_bytes);
        if (m_bytes.size() >= kBlockBytes)
            flush();
    }

    void flush()
    {
        if (m_failed || m_bytes.empty())
            return;
        const bool written =
            m_device.write(m_bytes.data(), static_cast<qint64>(m_bytes.size())) == static_cast<qint64>(m_bytes.size());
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

class ExportRun {
public:
    // outputFile, when given, is the device itself, to be committed at the end.
    ExportRun(const IndexedRowList& list, QIODevice& device, OutputFile* outputFile, const QString& fileName,
              ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors)
        : m_list(list)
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
        m_widths.assign(static_cast<size_t>(m_columns), 0);
        for (int column = 0; column < m_columns; ++column) {
            qsizetype width = m_list.heading(column).size();
            for (int row = 0; row < m_rows; ++row) {
                yieldNow();
                if (!rowStillThere(row))
                    break;
                width = widenedColumn(width, cellLength(m_list, row, column));
            }
            m_widths[static_cast<size_t>(column)] = width;
        }
    }

    void openDevice()
    {
        if (!m_device.isOpen() && !m_device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // An output file's own text already names the file and says what failed.
            if (m_outputFile)
                throw PlatformError(m_device.errorString());
            throw PlatformError(QStringLiteral("Cannot create ") + m_fileName + QStringLiteral(": ") +
                                m_device.errorString());
        }
        if (!m_device.isWritable())
            throw PlatformError(QStringLiteral("Cannot write ") + m_fileName +
                                QStringLiteral(": not open for writing"));
        m_open = true;
    }

    void writeHeading()
    {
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
            const size_t lineStart = m_writer.mark();
            for (int column = 0; column < m_columns; ++column) {
                yieldNow();
                if (!rowStillThere(row)) {
                    m_writer.dropFrom(lineStart);
                    return;
                }
                m_writer.appendCell(cellText(m_list, row, column), width(column));
            }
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
                if (done % 1000 == 0)
                    m_progress->setProgressText(m_writingText + QStringLiteral(" (") + QString::number(done) +
                                                QLatin1Char(')'));
                yieldNow();
            }
            m_writer.endLine();
        }
    }

    void close()
    {
        if (!m_open || !m_outputFile)
            return;
        if (m_writer.failed()) {
            m_outputFile->cancel(); // already reported; the older file stays
            return;
        }
        if (!m_outputFile->commit())
            throw PlatformError(m_outputFile->errorString());
    }

    qsizetype width(int column) const
    {
        return column < static_cast<int>(m_widths.size()) ? m_widths[static_cast<size_t>(column)] : 0;
    }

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
    int m_columns = 0;
    int m_rows = 0;
    int m_shownValue = -1;
    bool m_open = false;
};
} // namespace

bool writePaddedColumns(const IndexedRowList& list, QIODevice& device, const QString& fileName,
                        ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors)
{
    return ExportRun(list, device, nullptr, fileName, progress, yield, errors).run();
}

bool writePaddedColumns(const IndexedRowList& list, const QString& fileName, ProgressDisplay* progress,
                        const YieldFunction& yield, ErrorReport& errors)
{
    // A pipe or a device (a FIFO, /dev/stdout) cannot be replaced by a new file, and must not be: it is
    // written in place. Everything else is replaced only once the whole text is written.
    OutputFile file(fileName, OutputFile::Special::WriteInPlace);
    return ExportRun(list, file, &file, fileName, progress, yield, errors).run();
}

double rowProgressValue(qint64 row, qint64 total)
{
    if (total <= 0)
        return 100.0;
    return static_cast<double>(row + total / 2000) / static_cast<double>(total) * 100.0;
}

int shownProgressValue(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 100.0)
        return 100;
    return static_cast<int>(std::lround(value));
}

QString progressFilePart(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}
