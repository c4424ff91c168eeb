#include "rows/PaddedTextSpool.h"

#include "io/OutputFile.h"
#include "lists/PaddedColumns.h"
#include "text/FileNameBytes.h"
#include "text/Utf8Encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QIODevice>
#include <unistd.h>

namespace {
// Records go to the scratch file, and lines to the device, in blocks of about this size.
constexpr size_t kBlockBytes = 256 * 1024;

// A record: the row's UTF-8 bytes after its byte count and its length in UTF-16 code units (the unit the
// widths are counted in), both as 32-bit numbers.
struct RecordHead {
    uint32_t bytes;
    uint32_t units;
};

} // namespace

PaddedTextSpool::~PaddedTextSpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PaddedTextSpool::failWith(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool PaddedTextSpool::open(const QString& folder, const QString& shownName)
{
    m_shownName = shownName;
    // O_TMPFILE makes a file that never has a name; where the file system cannot, a named one is unlinked at
    // once. Either way nothing is left behind.
    const QByteArray encoded = encodeFileName(folder);
    m_fd = ::open(encoded.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        QByteArray name = encoded + "/.quarrow-spool-XXXXXX";
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0)
            ::unlink(name.constData());
    }
    if (m_fd < 0)
        return failWith(QStringLiteral("Cannot write %1: no scratch file could be made in %2: %3")
                            .arg(shownName, folder, OutputFile::describeErrno(errno)));
    m_pending.reserve(kBlockBytes + 4096);
    return true;
}

void PaddedTextSpool::add(QStringView row)
{
    if (m_fd < 0 || !m_error.isEmpty())
        return;
    m_width = widenedColumn(m_width, row.size());
    const size_t head = m_pending.size();
    m_pending.resize(head + sizeof(RecordHead));
    appendUtf8(row, m_pending, false);
    const RecordHead record{static_cast<uint32_t>(m_pending.size() - head - sizeof(RecordHead)),
                            static_cast<uint32_t>(row.size())};
    std::memcpy(m_pending.data() + head, &record, sizeof record);
    if (m_pending.size() >= kBlockBytes)
        flushSpool();
}

bool PaddedTextSpool::flushSpool()
{
    const char* data = m_pending.data();
    size_t left = m_pending.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            m_pending.clear();
            return failWith(QStringLiteral("Cannot write %1: %2").arg(m_shownName, OutputFile::describeErrno(errno)));
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    m_pending.clear();
    return true;
}

bool PaddedTextSpool::writeTo(QIODevice& device, const QString& heading)
{
    if (m_fd < 0 || !m_error.isEmpty() || !flushSpool())
        return false;
    const qsizetype width = std::max(m_width, heading.size());
    std::string out;
    out.reserve(kBlockBytes + 4096);
    const auto endLine = [&](qsizetype units) {
        closePaddedCell(out, units, width);
        endPaddedLine(out);
    };
    const auto writeOut = [&] {
        if (device.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()))
            return failWith(device.errorString());
        out.clear();
        return true;
    };
    appendUtf8(heading, out, false);
    endLine(heading.size());

    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return failWith(QStringLiteral("Cannot write %1: %2").arg(m_shownName, OutputFile::describeErrno(errno)));
    // The records are read back in blocks; a record cut by the end of a block waits for the next one.
    std::string block;
    size_t used = 0;
    for (;;) {
        block.erase(0, used);
        used = 0;
        const size_t kept = block.size();
        block.resize(kept + kBlockBytes);
        ssize_t got = 0;
        do
            got = ::read(m_fd, block.data() + kept, kBlockBytes);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return failWith(QStringLiteral("Cannot write %1: its scratch file could not be read back: %2")
                                .arg(m_shownName, OutputFile::describeErrno(errno)));
        block.resize(kept + static_cast<size_t>(got));
        if (got == 0)
            break;
        RecordHead record{};
        while (block.size() - used >= sizeof record) {
            std::memcpy(&record, block.data() + used, sizeof record);
            if (block.size() - used - sizeof record < record.bytes)
                break;
            out.append(block, used + sizeof record, record.bytes);
            endLine(static_cast<qsizetype>(record.units));
            used += sizeof record + record.bytes;
            if (out.size() >= kBlockBytes && !writeOut())
                return false;
        }
    }
    if (!block.empty())
        return failWith(
            QStringLiteral("Cannot write %1: its scratch file ended in the middle of a row").arg(m_shownName));
    return writeOut();
}
