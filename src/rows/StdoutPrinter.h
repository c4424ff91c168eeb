#pragma once
// The printer of the command line: each row is written to a file descriptor (standard output) as UTF-8
// followed by a line feed (or NUL), through a large buffer, as the plain row, a JSON object or a CSV line.

#include "rows/RowPrinter.h"
#include "text/DataFields.h"

#include <atomic>
#include <memory>
#include <QString>
#include <QStringList>
#include <string>

enum class RowFormat {
    Rows, // the row as the list shows it
    Json, // one object per row: path, line, column, query, text, groups
    Csv,  // RFC 4180 under the heading path,line,column,query,text
};

class StdoutPrinter final : public RowPrinter {
public:
    // rowEnd ends each row: a line feed, or NUL for -0.
    explicit StdoutPrinter(int fd, RowFormat format = RowFormat::Rows, char rowEnd = '\n');
    ~StdoutPrinter() override;

    // Table rows (one per file, a cell per query) under these column headings, after "path".
    void setTableHeadings(const QStringList& headings);
    // A row from a match in the format; a counted row as it is; a table row as tab-separated cells (a tab,
    // line break or backslash in a cell as \t, \n, \r, \\), a CSV line or a JSON object keyed by the headings.
    void print(const Row& row) override;
    // After each batch: on a terminal the rows so far are shown, elsewhere they wait for the buffer to fill.
    void endBatch() override;
    // Writes a line as it is (the CSV heading); on a terminal its control characters are escaped.
    void printLine(QStringView line);
    // Marks rows with ripgrep's colours (path magenta, line number green, match bold red); pathShown says the
    // rows start with their path.
    void setColors(bool colors, bool pathShown);
    bool isTerminal() const { return m_terminal; }
    // Rows that are a file's path alone (-l) are written as the name's bytes, so that a name that is not UTF-8
    // can be opened again by the program the rows go to (xargs -0, --files-from); a terminal, or rows in colour,
    // show them as text.
    void setPathRowsAsBytes(bool bytes) { m_pathRowsAsBytes = bytes; }
    // The heading line of the format; empty for none.
    QString heading() const;

    // Writes out what is buffered; false once a write has failed (later rows are dropped).
    bool flush();
    // Raised when a write fails: a full disk or a reader that is gone ends the run, not only its output.
    void setStopOnWriteError(std::atomic<bool>* stop) { m_stopOnWriteError = stop; }
    qint64 rowsWritten() const { return m_rows; }
    // The reason writing failed, or empty.
    const QString& writeError() const { return m_writeError; }

private:
    void printColored(const Row& row);
    void appendColored(QLatin1StringView color, QStringView text);
    // Writes a line whose control characters were seen to.
    void printRaw(QStringView line);
    void printBytes(QByteArrayView bytes);
    // The text as a terminal may show it: control characters but tab and line feed as \xHH.
    QStringView shown(QStringView text);
    void printTableRow(const Row& row);
    void growBuffer(size_t capacity);

    int m_fd;
    RowFormat m_format;
    bool m_terminal;
    char m_rowEnd;
    bool m_colors = false;
    bool m_pathShown = false;
    bool m_pathRowsAsBytes = false;
    QString m_line;
    QString m_shown;
    QStringList m_tableHeadings;
    QStringList m_jsonKeys;           // the headings as the keys of a JSON table row: each once, none of them "path"
    std::unique_ptr<char[]> m_buffer; // rows written and not yet flushed are its first m_used bytes
    size_t m_capacity = 0;
    size_t m_used = 0;
    qint64 m_rows = 0;
    QString m_writeError;
    std::atomic<bool>* m_stopOnWriteError = nullptr;
};
