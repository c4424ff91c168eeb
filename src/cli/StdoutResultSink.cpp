/*
 * Buffers result rows as UTF-8 and writes them to a file descriptor once 256 KiB gather, on
 * destruction, or on a terminal when list updates are enabled. With rememberRows, the lossless
 * bytes of each row go into a set, so resultExists and appendResultIfNew can drop repeats. The
 * first write error is kept: rows are still counted afterwards, but none are written.
 */
#include "cli/StdoutResultSink.h"

#include "text/Utf8Encoding.h"

#include <cerrno>
#include <QtGlobal>
#include <unistd.h>

namespace {
constexpr size_t kFlushAt = 256 * 1024;
} // namespace

StdoutResultSink::StdoutResultSink(int fd, bool rememberRows, char rowEnd)
    : m_fd(fd)
    , m_rememberRows(rememberRows)
    , m_terminal(::isatty(fd) == 1)
    , m_rowEnd(rowEnd)
{
    // Room beyond the flush threshold lets the row that crosses it be added before flush() runs.
    m_buffer.reserve(kFlushAt + 64 * 1024);
}

StdoutResultSink::~StdoutResultSink()
{
    flush();
}

void StdoutResultSink::encode(QStringView text)
{
    m_encoded.clear();
    // m_loneSurrogate records whether the text held a lone surrogate, which emitEncoded needs.
    m_loneSurrogate = appendUtf8(text, m_encoded, true);
}

bool StdoutResultSink::resultExists(QStringView text)
{
    if (!m_rememberRows)
        return false;
    encode(text);
    return m_seen.contains(m_encoded);
}

void StdoutResultSink::appendResult(QStringView text)
{
    if (!m_rememberRows) {
        // Nothing to remember: encode straight into the buffer.
        ++m_rows;
        // After a write error rows are still counted but dropped.
        if (!m_writeError.isEmpty())
            return;
        appendUtf8(text, m_buffer, false);
        finishRow();
        return;
    }
    encode(text);
    // No check is made here; resultExists is the caller's test before this call.
    m_seen.insert(m_encoded);
    emitEncoded(text);
}

bool StdoutResultSink::appendResultIfNew(QStringView text)
{
    encode(text);
    // Without remembering, every row counts as new.
    if (m_rememberRows && !m_seen.insert(m_encoded))
        return false;
    emitEncoded(text);
    return true;
}

void StdoutResultSink::emitEncoded(QStringView text)
{
    ++m_rows;
    if (!m_writeError.isEmpty())
        return;
    // The set keeps the lossless bytes; what is written stays valid UTF-8.
    if (m_loneSurrogate)
        appendUtf8(text, m_buffer, false);
    else
        m_buffer.append(m_encoded);
    finishRow();
}

void StdoutResultSink::finishRow()
{
    m_buffer.push_back(m_rowEnd);
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void StdoutResultSink::setListUpdatesEnabled(bool enabled)
{
    // On a terminal, rows show as soon as updates resume; otherwise only the threshold or the
    // destructor writes them.
    if (enabled && m_terminal && !m_buffer.empty())
        flush();
}

bool StdoutResultSink::flush()
{
    if (!m_writeError.isEmpty())
        return false;
    const char* data = m_buffer.data();
    size_t left = m_buffer.size();
    while (left > 0) {
        // A short write is continued from where it stopped, and EINTR is retried.
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // The error is kept and the buffer dropped, so every later flush returns false at
            // once.
            m_writeError = QStringLiteral("Cannot write the output: ") + qt_error_string(errno);
            m_buffer.clear();
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    m_buffer.clear();
    return true;
}
