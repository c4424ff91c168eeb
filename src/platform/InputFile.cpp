/*
 * Opens a regular file by name, or a copy of standard input when the path equals the name given to
 * setStandardInputName, and reads it through a plain descriptor. The constructor checks the path
 * with stat before opening, and open checks the opened descriptor again with fstat, so a path
 * turned into something else in between is still refused. read retries interrupted calls,
 * readFully loops until the buffer is full or the file ends, and the destructor closes the
 * descriptor.
 */
#include "platform/InputFile.h"

#include "kernel/FileNameBytes.h"
#include "kernel/PlatformError.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return qt_error_string(error);
}

// One name shared by every InputFile; until it is set it stays empty, and isStandardInput never
// matches an empty path.
QString& standardInputName()
{
    static QString name;
    return name;
}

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
        // An empty path is reported as not found without calling stat.
        const int error = path.isEmpty() ? ENOENT : errno;
        // ENOTDIR means a folder in the path is a file (as in "a.txt/b"), which also reads as not
        // found.
        if (error == ENOENT || error == ENOTDIR)
            throw PlatformError(QStringLiteral("File not found: ") + path);
        throw PlatformError(QStringLiteral("Cannot get file ") + path + QStringLiteral(": ") + systemError(error));
    }
    if (!S_ISREG(info.st_mode))
        throwNotRegular(path);
}

void InputFile::open(const QString& path)
{
    // Closing first lets open be called again on an open object without keeping the earlier
    // descriptor.
    close();
    m_path = path;
    if (isStandardInput(path)) {
        // A copy of the descriptor, so that closing this file leaves the standard input open.
        m_fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            throw PlatformError(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + systemError(errno));
        return;
    }
    // O_NONBLOCK: should the path have turned into a FIFO since it was checked, the open returns at once
    // instead of waiting for a writer; the check below then refuses it. Regular files ignore the flag.
    int fd = -1;
    // An open interrupted by a signal is simply tried again.
    do {
        fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw PlatformError(QStringLiteral("File not found: ") + path);
        throw PlatformError(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + systemError(error));
    }
    struct stat info {};
    // A directory or FIFO fails this check; its descriptor is closed before the throw, so m_fd
    // stays -1.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throwNotRegular(path);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // m_fd is set only after every check has passed, so a throw leaves the object closed.
    m_fd = fd;
}

qsizetype InputFile::read(char* buffer, qsizetype size)
{
    if (m_fd < 0)
        throw PlatformError(QStringLiteral("Cannot read ") + m_path + QStringLiteral(": the file is not open"));
    for (;;) {
        // A result of 0 means end of file; a short count is passed on as it is.
        const ssize_t got = ::read(m_fd, buffer, static_cast<size_t>(size));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            throw PlatformError(QStringLiteral("Cannot read ") + m_path + QStringLiteral(": ") + systemError(errno));
    }
}

qsizetype InputFile::readFully(char* buffer, qsizetype size)
{
    qsizetype total = 0;
    // Returns less than size only at end of file: a 10-byte file read into 16 bytes gives 10.
    while (total < size) {
        const qsizetype got = read(buffer + total, size - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void InputFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset to -1 so that a second close, as in the destructor after an explicit close, does
    // nothing.
    m_fd = -1;
}
