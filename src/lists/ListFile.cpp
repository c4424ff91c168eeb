#include "lists/ListFile.h"

#include "kernel/PlatformError.h"
#include "text/ByteOrderMark.h"
#include "text/FileNameBytes.h"
#include "text/Utf8Decoder.h"
#include "text/WideDecoder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr qsizetype kBlockSize = 64 * 1024;

// The text of the current errno, read before anything else can change it.
QString systemErrorText()
{
    const int error = errno;
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns the descriptor so that the file is closed on every way out, a throw included.
class FileHandle {
public:
    explicit FileHandle(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FileHandle()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// Opens only a regular file. O_NONBLOCK keeps the open of a FIFO without a writer from waiting forever;
// the type test then refuses it, a folder and a device alike.
int openRegularFile(const QString& path)
{
    const QByteArray name = encodeFileName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw PlatformError(QStringLiteral("Cannot open the list file %1: %2").arg(path, systemErrorText()));
    FileHandle guard(descriptor);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        throw PlatformError(QStringLiteral("Cannot open the list file %1: %2").arg(path, systemErrorText()));
    if (S_ISDIR(info.st_mode))
        throw PlatformError(QStringLiteral("%1 is a folder, not a list file").arg(path));
    if (!S_ISREG(info.st_mode))
        throw PlatformError(QStringLiteral("%1 is not a regular file").arg(path));
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return guard.release();
}

// Splits decoded text into rows. A line ends at CR LF, a lone CR or a lone LF, so files written on any system
// read alike; the terminator at the end of the file ends the last line and gives no extra row.
class LineSplitter {
public:
    LineSplitter(const QString& path, const std::function<void(const QString&)>& onLine)
        : m_path(path)
        , m_onLine(onLine)
    {
    }

    void feed(const QString& text)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        qsizetype start = 0;
        qsizetype i = 0;
        if (m_afterCr && size > 0) {
            m_afterCr = false;
            if (p[0] == u'\n')
                start = i = 1; // the LF of a CR LF split between two blocks
        }
        for (; i < size; ++i) {
            const char16_t c = p[i];
            if (c > u'\r')
                continue;
            if (c == u'\r' || c == u'\n') {
                give(p + start, i - start);
                m_lineOpen = false;
                if (c == u'\r') {
                    if (i + 1 < size) {
                        if (p[i + 1] == u'\n')
                            ++i;
                    } else {
                        m_afterCr = true;
                    }
                }
                start = i + 1;
            } else if (c == 0) {
                throw PlatformError(
                    QStringLiteral("The list file %1 holds a NUL byte in line %2: it is not a text file")
                        .arg(m_path)
                        .arg(m_rowsGiven + 1));
            }
        }
        if (start < size) {
            m_partial.append(reinterpret_cast<const QChar*>(p + start), size - start);
            m_lineOpen = true;
        }
    }

    void finish()
    {
        if (m_lineOpen)
            give(nullptr, 0);
        m_lineOpen = false;
    }

private:
    void give(const char16_t* data, qsizetype length)
    {
        ++m_rowsGiven;
        if (m_partial.isEmpty()) {
            m_onLine(QString(reinterpret_cast<const QChar*>(data), length));
            return;
        }
        m_partial.append(reinterpret_cast<const QChar*>(data), length);
        const QString row = std::move(m_partial);
        m_partial = QString();
        m_onLine(row);
    }

    const QString& m_path;
    const std::function<void(const QString&)>& m_onLine;
    QString m_partial;       // the start of a row cut off by the end of a block
    qint64 m_rowsGiven = 0;  // for the line number of a failure
    bool m_lineOpen = false; // characters stand after the last terminator
    bool m_afterCr = false;
};

// Decodes the bytes after the byte-order mark as the mark says, 8-bit text when there is none, as the
// extraction reader does.
class ListFileDecoder {
public:
    explicit ListFileDecoder(ByteOrderMark mark)
    {
        if (const auto form = wideFormOf(mark))
            m_wide.emplace(*form);
    }

    void decode(const char* data, qsizetype size, QString& out, bool final)
    {
        if (m_wide)
            m_wide->decode(data, size, out, final);
        else
            m_utf8.decode(data, size, out, final);
    }

private:
    Utf8Decoder m_utf8;
    std::optional<WideDecoder> m_wide;
};

// Reads up to size bytes, fewer only at the end of the file.
qsizetype readBlock(int descriptor, char* data, qsizetype size, const QString& path)
{
    qsizetype filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(descriptor, data + filled, static_cast<size_t>(size - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError(QStringLiteral("Cannot read the list file %1: %2").arg(path, systemErrorText()));
        }
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}
} // namespace

void readListFileLines(const QString& path, const std::function<void(const QString&)>& onLine)
{
    FileHandle file(openRegularFile(path));
    LineSplitter splitter(path, onLine);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    qsizetype got = readBlock(file.get(), block.data(), block.size(), path);
    const ByteOrderMark mark = byteOrderMarkOf(block.constData(), got);
    ListFileDecoder decoder(mark);
    qsizetype offset = byteOrderMarkLength(mark);
    QString text;
    for (;;) {
        const bool final = got < block.size();
        text.resize(0);
        decoder.decode(block.constData() + offset, got - offset, text, final);
        splitter.feed(text);
        if (final)
            break;
        got = readBlock(file.get(), block.data(), block.size(), path);
        offset = 0;
    }
    splitter.finish();
}

void readListTextLines(const QByteArray& bytes, const QString& name, const std::function<void(const QString&)>& onLine)
{
    LineSplitter splitter(name, onLine);
    const ByteOrderMark mark = byteOrderMarkOf(bytes.constData(), bytes.size());
    ListFileDecoder decoder(mark);
    const qsizetype offset = byteOrderMarkLength(mark);
    QString text;
    decoder.decode(bytes.constData() + offset, bytes.size() - offset, text, true);
    splitter.feed(text);
    splitter.finish();
}

QByteArray readListFileBytes(const QString& path)
{
    FileHandle file(openRegularFile(path));
    QByteArray bytes;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        const qsizetype got = readBlock(file.get(), block.data(), block.size(), path);
        bytes.append(block.constData(), got);
        if (got < block.size())
            return bytes;
    }
}
