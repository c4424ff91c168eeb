#include "cli/StdoutResultSink.h"

#include <cerrno>
#include <QtGlobal>
#include <unistd.h>

namespace {
constexpr size_t kFlushAt = 256 * 1024;

void putThree(std::string& out, char32_t code)
{
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}
} // namespace

bool appendUtf8(QStringView text, std::string& out, bool lossless)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    bool lone = false;
    while (p < end) {
        // Runs of ASCII are the common case.
        const char16_t* run = p;
        while (run < end && *run < 0x80)
            ++run;
        if (run > p) {
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(run - p));
            char* target = out.data() + start;
            while (p < run)
                *target++ = static_cast<char>(*p++);
            continue;
        }
        const char16_t unit = *p++;
        if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p++ - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            lone = true;
            putThree(out, lossless ? unit : 0xFFFD);
        } else {
            putThree(out, unit);
        }
    }
    return lone;
}

StdoutResultSink::StdoutResultSink(int fd, bool rememberRows)
    : m_fd(fd)
    , m_rememberRows(rememberRows)
    , m_terminal(::isatty(fd) == 1)
{
    m_buffer.reserve(kFlushAt + 64 * 1024);
}

StdoutResultSink::~StdoutResultSink()
{
    flush();
}

void StdoutResultSink::encode(QStringView text)
{
    m_encoded.clear();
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
        if (!m_writeError.isEmpty())
            return;
        appendUtf8(text, m_buffer, false);
        finishRow();
        return;
    }
    encode(text);
    m_seen.insert(m_encoded);
    emitEncoded(text);
}

bool StdoutResultSink::appendResultIfNew(QStringView text)
{
    encode(text);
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
    m_buffer.push_back('\n');
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void StdoutResultSink::setListUpdatesEnabled(bool enabled)
{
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
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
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
