/*
 * Implements the byte sources: readFully repeats read() until the count or the end, FileBytes
 * forwards each call to its InputFile, and PeekedBytes reads an input's first block ahead and
 * gives it again before reading on. A PeekedBytes read drains m_peeked first, then reads the inner
 * source; m_position counts every byte given, so a SEEK_CUR move can be made absolute.
 */
#include "sources/ByteSource.h"

#include "io/InputFile.h"

#include <cstdio>
#include <cstring>

qsizetype ByteSource::readFully(char* buffer, qsizetype size)
{
    qsizetype total = 0;
    // A short read is retried; only a read of 0, the end, stops the loop early.
    while (total < size) {
        const qsizetype got = read(buffer + total, size - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

qsizetype FileBytes::read(char* buffer, qsizetype size)
{
    return m_file.read(buffer, size);
}

bool FileBytes::isStream() const
{
    return m_file.isStream();
}

bool FileBytes::waitReadable(int timeoutMs) const
{
    return m_file.waitReadable(timeoutMs);
}

qint64 FileBytes::seek(qint64 offset, int whence)
{
    return m_file.seek(offset, whence);
}

void FileBytes::close()
{
    m_file.close();
}

const QByteArray& PeekedBytes::peek(qsizetype size, qsizetype minimum)
{
    m_peeked.resize(size);
    qsizetype got = 0;
    // A stream waits only for minimum bytes, so peeking a pipe does not block on a whole block
    // that is slow to come; other sources read the full size.
    if (m_inner.isStream()) {
        while (got < minimum) {
            const qsizetype more = m_inner.read(m_peeked.data() + got, size - got);
            if (more == 0)
                break;
            got += more;
        }
    } else {
        got = m_inner.readFully(m_peeked.data(), size);
    }
    m_peeked.resize(got);
    // Peeking again restarts the giving from the first peeked byte.
    m_given = 0;
    return m_peeked;
}

qsizetype PeekedBytes::read(char* buffer, qsizetype size)
{
    qsizetype got = 0;
    // One read never mixes peeked bytes with new ones: when the peeked ones run out the call
    // returns short, and the next call reads the inner source.
    if (m_given < m_peeked.size()) {
        got = qMin(size, m_peeked.size() - m_given);
        std::memcpy(buffer, m_peeked.constData() + m_given, static_cast<size_t>(got));
        m_given += got;
        if (m_given == m_peeked.size()) {
            m_peeked = QByteArray();
            m_given = 0;
        }
    } else {
        got = m_inner.read(buffer, size);
    }
    m_position += got;
    return got;
}

bool PeekedBytes::waitReadable(int timeoutMs) const
{
    return m_given < m_peeked.size() || m_inner.waitReadable(timeoutMs);
}

qint64 PeekedBytes::seek(qint64 offset, int whence)
{
    // The inner source is already past the peeked bytes, so a relative move starts from
    // m_position: 100 peeked, 30 given, SEEK_CUR +10 seeks the inner source to 40.
    const qint64 target = whence == SEEK_CUR ? m_position + offset : offset;
    const qint64 at = m_inner.seek(target, whence == SEEK_CUR ? SEEK_SET : whence);
    if (at < 0)
        return -1;
    // After a seek every byte comes from the inner source; any peeked bytes are dropped.
    m_peeked = QByteArray();
    m_given = 0;
    m_position = at;
    return at;
}
