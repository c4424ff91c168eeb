#include "io/InputFile.h"

#include "io/FolderHandles.h"
#include "io/StandardStreams.h"
#include "kernel/PlatformError.h"
#include "text/FileNameBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return qt_error_string(error);
}

QString& standardInputName()
{
    static QString name;
    return name;
}

bool& readsAnyFile()
{
    static bool any = false;
    return any;
}

// What setReadsAnyFile() lets be read besides regular files: whatever can be opened for reading but a folder.
bool readableKind(mode_t mode)
{
    return readsAnyFile() && !S_ISDIR(mode);
}

// openRegular()'s result for a path that opened but is no regular file.
constexpr int kNotRegular = -1;
// Files from this size on are announced to the kernel as read from start to end.
constexpr qint64 kSequentialAdviceBytes = 1024 * 1024;

[[noreturn]] void throwNotRegular(const QString& path)
{
    throw PlatformError(QStringLiteral("Not a regular file: ") + path);
}
} // namespace

InputFile::InputFile(const QString& path)
{
    checkRegular(path);
    open(path);
}

InputFile::~InputFile()
{
    close();
}

void InputFile::setStandardInputName(const QString& name)
{
    standardInputName() = name;
}

void InputFile::setReadsAnyFile(bool any)
{
    readsAnyFile() = any;
}

bool InputFile::isStandardInput(const QString& path)
{
    return !path.isEmpty() && path == standardInputName();
}

void InputFile::checkRegular(const QString& path)
{
    if (isStandardInput(path))
        return;
    struct stat info {};
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &info) != 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        if (error == ENOENT || error == ENOTDIR)
            throw PlatformError(QStringLiteral("File not found: ") + path);
        throw PlatformError(QStringLiteral("Cannot get file ") + path + QStringLiteral(": ") + systemError(error));
    }
    if (!S_ISREG(info.st_mode) && !readableKind(info.st_mode))
        throwNotRegular(path);
}

bool InputFile::tryOpen(const QString& path)
{
    close();
    return !isStandardInput(path) && openRegular(path) == 0;
}

void InputFile::open(const QString& path)
{
    close();
    m_path = path;
    if (isStandardInput(path)) {
        // A copy of the descriptor, so that closing this file leaves the standard input open.
        m_fd = ::fcntl(standardStream(STDIN_FILENO), F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            throw PlatformError(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + systemError(errno));
        struct stat info {};
        m_stream = ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode);
        return;
    }
    const int error = openRegular(path);
    if (error == ENOENT || error == ENOTDIR)
        throw PlatformError(QStringLiteral("File not found: ") + path);
    if (error == kNotRegular)
        throwNotRegular(path);
    if (error != 0)
        throw PlatformError(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + systemError(error));
}

int InputFile::openRegular(const QString& path)
{
    m_path = path;
    // O_NONBLOCK: should the path name a FIFO, the open returns at once instead of waiting for a writer; the
    // check below then refuses it. Regular files ignore the flag.
    const QByteArray encoded = encodeFileName(path);
    int fd = -1;
    do {
        fd = FolderHandles::open(encoded, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (known && !S_ISREG(info.st_mode) && readableKind(info.st_mode)) {
        // Read as a stream, its descriptor kept as opened: a pipe's writer may already have written and gone,
        // and its bytes live only as long as a reader holds the pipe open. Reads wait for bytes (see read()).
        m_fd = fd;
        m_stream = true;
        return 0;
    }
    if (!known || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNotRegular;
    }
    // A larger read-ahead pays only for files that outlast the kernel's default window; for the many small
    // files of a folder the call would cost more than it saves.
    if (info.st_size >= kSequentialAdviceBytes)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_sizeAtOpen = info.st_size;
    return 0;
}

qsizetype InputFile::read(char* buffer, qsizetype size)
{
    if (m_fd < 0)
        throw PlatformError(QStringLiteral("Cannot read ") + m_path + QStringLiteral(": the file is not open"));
    if (m_ended)
        return 0;
    // A named pipe whose writer has not come yet would read as ended: a stream is read only once it has bytes
    // or has really ended (the system tells a pipe's end only once a writer has been there).
    if (m_stream)
        waitReadable(-1);
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, static_cast<size_t>(size));
        if (got >= 0) {
            m_offset += got;
            // A regular file gives fewer bytes than asked only at its end: once it has also given the size it
            // had when opened, a further read (that would give nothing) is spared. Files that tell no size (those
            // of /proc, which give a page at a time) are read to a read that gives nothing.
            m_ended = got == 0 || (got < size && m_sizeAtOpen > 0 && m_offset >= m_sizeAtOpen);
            return got;
        }
        if (errno == EAGAIN) {
            waitReadable(-1); // a stream opened without waiting that has nothing yet
            continue;
        }
        if (errno != EINTR)
            throw PlatformError(QStringLiteral("Cannot read ") + m_path + QStringLiteral(": ") + systemError(errno));
    }
}

qsizetype InputFile::readFully(char* buffer, qsizetype size)
{
    qsizetype total = 0;
    while (total < size) {
        const qsizetype got = read(buffer + total, size - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool InputFile::waitReadable(int timeoutMs) const
{
    if (m_fd < 0 || m_ended)
        return true;
    pollfd ready{m_fd, POLLIN, 0};
    const int got = ::poll(&ready, 1, timeoutMs);
    // An error or a hang-up is for the read to report.
    return got != 0;
}

qint64 InputFile::seek(qint64 offset, int whence)
{
    if (m_fd < 0 || m_stream)
        return -1;
    const off_t at = ::lseek(m_fd, offset, whence);
    if (at < 0)
        return -1;
    m_offset = at;
    m_ended = false;
    return at;
}

void InputFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_sizeAtOpen = -1;
    m_offset = 0;
    m_ended = false;
    m_stream = false;
}
