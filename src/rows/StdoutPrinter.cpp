/*
 * Formats each row for the command line and writes it as UTF-8 into one byte buffer. The buffer
 * goes out through write() once it holds kFlushAt bytes, after each batch on a terminal, and on
 * destruction. print picks the route: table rows go to printTableRow; plain rows and rows without
 * a match go to the coloured, byte or plain writer; match rows in JSON or CSV are built here. Text
 * rows end in printRaw, which counts them and adds the row end. The first failed write sets
 * m_writeError, after which rows are still counted but dropped.
 */
#include "rows/StdoutPrinter.h"

#include "text/FileNameBytes.h"
#include "text/Utf8Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QSet>
#include <QtGlobal>
#include <unistd.h>

namespace {
constexpr size_t kFlushAt = 256 * 1024;

// ripgrep's colours: each part is reset, coloured, then reset.
constexpr QLatin1StringView kPathColor{"\x1b[0m\x1b[35m"};
constexpr QLatin1StringView kLineColor{"\x1b[0m\x1b[32m"};
constexpr QLatin1StringView kMatchColor{"\x1b[0m\x1b[1m\x1b[31m"};
constexpr QLatin1StringView kReset{"\x1b[0m"};

// C0 controls except tab and line feed (so carriage return counts), DEL, and 0x80 to 0x9F; shown()
// writes each as two hex digits, e.g. ESC as \x1b.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

StdoutPrinter::StdoutPrinter(int fd, RowFormat format, char rowEnd)
    : m_fd(fd)
    , m_format(format)
    , m_terminal(::isatty(fd) == 1)
    , m_rowEnd(rowEnd)
{
    // Room for the flush threshold plus 64 KiB, so most rows are appended without growing before a
    // flush.
    growBuffer(kFlushAt + 64 * 1024);
}

StdoutPrinter::~StdoutPrinter()
{
    // Writes out what is left; if the write fails, only m_writeError records it.
    flush();
}

namespace {
// A cell of tab-separated text: what would split the line or the cells, escaped.
void appendTabField(QStringView text, QString& out)
{
    // Backslash is escaped too, so the escapes can be undone: a cell a<TAB>b\c becomes a\tb\\c.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            out += c;
        }
    }
}
} // namespace

void StdoutPrinter::setTableHeadings(const QStringList& headings)
{
    m_tableHeadings = headings;
    // A JSON reader keeps only the last of keys that repeat: a repeated heading gets " (2)", " (3)"..., as the
    // window's JSON Lines do, and a heading "path" too, as that key is the file's.
    m_jsonKeys.clear();
    // "path" is taken from the start: a heading "path" gets the key "path (2)", and headings A, A
    // get the keys A and A (2).
    QSet<QString> taken{QStringLiteral("path")};
    for (const QString& heading : headings) {
        QString key = heading;
        for (int copy = 2; taken.contains(key); ++copy)
            key = heading + QStringLiteral(" (%1)").arg(copy);
        taken.insert(key);
        m_jsonKeys << key;
    }
}

QString StdoutPrinter::heading() const
{
    // A CSV line gets \r before the line feed the row end adds, giving CRLF; under a NUL row end
    // no \r is added.
    const QString lineEnd = m_rowEnd == '\0' ? QString() : QStringLiteral("\r");
    // Table headings replace the match heading; JSON has no heading line, as each object carries
    // its own keys.
    if (!m_tableHeadings.isEmpty() && m_format != RowFormat::Json) {
        QString line = QStringLiteral("path");
        for (const QString& heading : m_tableHeadings) {
            if (m_format == RowFormat::Csv) {
                line += QLatin1Char(',');
                appendCsvField(heading, line);
            } else {
                line += QLatin1Char('\t');
                appendTabField(heading, line);
            }
        }
        return m_format == RowFormat::Csv ? line + lineEnd : line;
    }
    if (m_format != RowFormat::Csv)
        return {};
    return QStringLiteral("path,line,column,query,text") + lineEnd;
}

void StdoutPrinter::printTableRow(const Row& row)
{
    m_line.truncate(0);
    switch (m_format) {
    case RowFormat::Rows:
        appendTabField(row.path, m_line);
        for (const QString& cell : row.cells) {
            m_line += QLatin1Char('\t');
            appendTabField(cell, m_line);
        }
        break;
    case RowFormat::Csv:
        appendCsvField(row.path, m_line);
        for (const QString& cell : row.cells) {
            m_line += QLatin1Char(',');
            appendCsvField(cell, m_line);
        }
        if (m_rowEnd != '\0')
            m_line += QLatin1Char('\r');
        break;
    case RowFormat::Json:
        // JSON rebuilds m_line from the start, so the truncate above only matters for the other
        // two formats.
        m_line = QStringLiteral("{\"path\":");
        appendJsonString(row.path, m_line);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            m_line += QLatin1Char(',');
            // value() gives an empty key for a cell past the headings instead of reading out of
            // range.
            appendJsonString(m_jsonKeys.value(static_cast<qsizetype>(i)), m_line);
            m_line += QLatin1Char(':');
            appendJsonString(row.cells[i], m_line);
        }
        m_line += QLatin1Char('}');
        break;
    }
    printLine(m_line);
}

void StdoutPrinter::setColors(bool colors, bool pathShown)
{
    m_colors = colors;
    m_pathShown = pathShown;
}

QStringView StdoutPrinter::shown(QStringView text)
{
    // The text itself comes back unless a terminal would receive a control character, so the usual
    // row is not copied; otherwise the result lives in m_shown and holds only until the next call.
    if (!m_terminal || std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text;
    m_shown.truncate(0);
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            m_shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            m_shown += c;
    }
    return m_shown;
}

void StdoutPrinter::appendColored(QLatin1StringView color, QStringView text)
{
    m_line += color;
    m_line += shown(text);
    m_line += kReset;
}

void StdoutPrinter::printColored(const Row& row)
{
    // The row is [path and its end][line:][column:]value; a path of -l is the whole row.
    m_line.truncate(0);
    // A row without a match (a -l path or a counted row) is coloured whole as a path when rows
    // start with one.
    if (!row.match) {
        if (m_pathShown)
            appendColored(kPathColor, row.text);
        else
            m_line += shown(row.text);
        printRaw(m_line);
        return;
    }
    // The prefix is all text before the value: for "a.txt:3:7:foo" with value "foo" it is
    // "a.txt:3:7:".
    QStringView prefix = row.text.first(row.text.size() - row.value.size());
    if (m_pathShown && prefix.startsWith(row.match->path)) {
        appendColored(kPathColor, row.match->path);
        // The character right after the path is its separator, copied plain; the rest holds only
        // numbers, each followed by ':'.
        m_line += prefix[row.match->path.size()];
        prefix = prefix.sliced(row.match->path.size() + 1);
    }
    // The numbers: the line in green, the column plain, as ripgrep shows them.
    for (bool first = true; !prefix.isEmpty(); first = false) {
        // Each number runs to the next ':'; the first is the line, any later one the column:
        // "3:7:" colours 3 and leaves 7 plain.
        const QStringView number = prefix.first(prefix.indexOf(QLatin1Char(':')));
        if (first)
            appendColored(kLineColor, number);
        else
            m_line += number;
        m_line += QLatin1Char(':');
        prefix = prefix.sliced(number.size() + 1);
    }
    appendColored(kMatchColor, row.value);
    printRaw(m_line);
}

void StdoutPrinter::print(const Row& row)
{
    // Only table rows carry cells, so nonempty cells mark one.
    if (!row.cells.empty()) {
        printTableRow(row);
        return;
    }
    if (m_format == RowFormat::Rows || !row.match) {
        // A path row goes out as the name's bytes only where nothing reads it as text: not on a
        // terminal and not in colour.
        if (m_pathRowsAsBytes && !row.match && !m_terminal && !m_colors)
            printBytes(encodeFileName(row.text));
        else if (m_colors)
            printColored(row);
        else
            printLine(row.text);
        return;
    }
    const MatchRecord& match = *row.match;
    if (m_format == RowFormat::Json) {
        m_line = QStringLiteral("{\"path\":");
        appendJsonString(match.path, m_line);
        // The query index is shown counting from 1.
        m_line += QStringLiteral(",\"line\":%1,\"column\":%2,\"query\":%3,\"text\":")
                      .arg(match.line)
                      .arg(match.column)
                      .arg(match.query + 1);
        appendJsonString(row.value, m_line);
        m_line += QStringLiteral(",\"groups\":[");
        for (size_t i = 0; i < match.groups.size(); ++i) {
            if (i > 0)
                m_line += QLatin1Char(',');
            // An unset group is written as null, so every group keeps its index in the array.
            if (match.groups[i])
                appendJsonString(*match.groups[i], m_line);
            else
                m_line += QStringLiteral("null");
        }
        m_line += QStringLiteral("]}");
    } else {
        m_line.truncate(0);
        appendCsvField(match.path, m_line);
        m_line += QStringLiteral(",%1,%2,%3,").arg(match.line).arg(match.column).arg(match.query + 1);
        appendCsvField(row.value, m_line);
        if (m_rowEnd != '\0')
            m_line += QLatin1Char('\r'); // the row end adds the line feed
    }
    printLine(m_line);
}

void StdoutPrinter::printLine(QStringView line)
{
    // A line goes through shown() only on a terminal; a pipe or file gets control characters
    // unchanged.
    printRaw(m_terminal ? shown(line) : line);
}

void StdoutPrinter::printRaw(QStringView line)
{
    // Counted before the error check, so rowsWritten includes rows dropped after a failed write.
    ++m_rows;
    if (!m_writeError.isEmpty())
        return;
    // The row is written straight into the buffer's room, grown only for a row longer than what is left.
    const size_t room = static_cast<size_t>(utf8Bound(line)) + 1;
    if (m_used + room > m_capacity)
        growBuffer(m_used + room);
    // writeUtf8 returns the end of what it wrote, where the row end goes.
    char* end = writeUtf8(line, m_buffer.get() + m_used, false);
    *end++ = m_rowEnd;
    m_used = static_cast<size_t>(end - m_buffer.get());
    if (m_used >= kFlushAt)
        flush();
}

void StdoutPrinter::printBytes(QByteArrayView bytes)
{
    ++m_rows;
    if (!m_writeError.isEmpty())
        return;
    // The name's bytes are copied as they are, with no encoding or escaping.
    const size_t room = static_cast<size_t>(bytes.size()) + 1;
    if (m_used + room > m_capacity)
        growBuffer(m_used + room);
    std::memcpy(m_buffer.get() + m_used, bytes.data(), static_cast<size_t>(bytes.size()));
    m_used += static_cast<size_t>(bytes.size());
    m_buffer[m_used++] = m_rowEnd;
    if (m_used >= kFlushAt)
        flush();
}

// Left unset: only what rows write is ever read, so a run with a few rows touches a few pages.
void StdoutPrinter::growBuffer(size_t capacity)
{
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    // Only the first m_used bytes are carried over; the old buffer is freed when it is replaced.
    if (m_used > 0)
        std::memcpy(grown.get(), m_buffer.get(), m_used);
    m_buffer = std::move(grown);
    m_capacity = capacity;
}

void StdoutPrinter::endBatch()
{
    // Off a terminal rows wait for the threshold, so a pipe or file gets large writes.
    if (m_terminal && m_used > 0)
        flush();
}

bool StdoutPrinter::flush()
{
    if (!m_writeError.isEmpty())
        return false;
    const char* data = m_buffer.get();
    size_t left = m_used;
    // write may take fewer bytes than asked; the loop resumes after what it took and retries a
    // call a signal interrupted.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // The unwritten bytes are discarded, and from now on flush returns false at once and
            // printRaw and printBytes drop rows.
            m_writeError = QStringLiteral("Cannot write the output: ") + qt_error_string(errno);
            m_used = 0;
            if (m_stopOnWriteError)
                m_stopOnWriteError->store(true, std::memory_order_relaxed);
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    m_used = 0;
    return true;
}
