#include "io/OutputFile.h"

#include "text/FileNameBytes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How many links are followed before a chain counts as a loop, as the kernel counts them.
constexpr int kMostLinks = 40;

const QString kPartPrefix = QStringLiteral(".quarrow-");
const QString kPartSuffix = QStringLiteral(".part");

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("device");
    if (S_ISSOCK(mode))
        return QStringLiteral("socket");
    return QStringLiteral("special file");
}

// Follows symbolic links from path to the name they end at, which need not exist yet. Gives 0 or an errno.
int followLinks(const QByteArray& path, QByteArray& target)
{
    QByteArray current = path;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = current;
            return 0;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.constData(), link.data(), static_cast<size_t>(link.size()));
        if (length < 0)
            return errno;
        link.truncate(length);
        if (link.startsWith('/'))
            current = link;
        else
            current = current.left(current.lastIndexOf('/') + 1) + link;
    }
    return ELOOP;
}

// The path made absolute as bytes: Qt's path classes would turn a byte that is not UTF-8 into U+FFFD, and
// the name would then be another file's.
QByteArray absolutePath(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    QByteArray folder(PATH_MAX, '\0');
    while (!::getcwd(folder.data(), static_cast<size_t>(folder.size()))) {
        if (errno != ERANGE)
            return path; // relative still names the file; only the folder shown is less clear
        folder.resize(folder.size() * 2);
    }
    folder.truncate(static_cast<qsizetype>(std::strlen(folder.constData())));
    return folder.endsWith('/') ? folder + path : folder + '/' + path;
}

// The part files being written by this process, by any thread.
std::mutex partFilesMutex;
std::set<QByteArray>& ownPartFiles()
{
    static std::set<QByteArray> files;
    return files;
}

// The same part files where a signal handler may read them: without a lock or an allocation, a fixed table of
// paths. Only rememberPartFile() (under the mutex) changes a slot: it marks the slot taken, fills it, then
// publishes it; the handler reads only published slots.
struct SignalSlot {
    std::atomic<int> state{0}; // 0 free, 1 being changed, 2 published
    char path[PATH_MAX] = {};
};
constexpr int kSignalSlots = 16;
SignalSlot signalSlots[kSignalSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may use only lock-free atomics");

void publishForSignals(const QByteArray& path)
{
    if (path.size() >= PATH_MAX)
        return;
    for (SignalSlot& slot : signalSlots) {
        if (slot.state.load(std::memory_order_relaxed) != 0)
            continue;
        slot.state.store(1, std::memory_order_relaxed);
        std::memcpy(slot.path, path.constData(), static_cast<size_t>(path.size()) + 1);
        slot.state.store(2, std::memory_order_release);
        return;
    }
}

void withdrawForSignals(const QByteArray& path)
{
    for (SignalSlot& slot : signalSlots) {
        if (slot.state.load(std::memory_order_relaxed) == 2 && path == slot.path) {
            slot.state.store(1, std::memory_order_relaxed);
            slot.path[0] = '\0';
            slot.state.store(0, std::memory_order_release);
        }
    }
}

void unlinkPublished() noexcept
{
    for (SignalSlot& slot : signalSlots)
        if (slot.state.load(std::memory_order_acquire) == 2)
            ::unlink(slot.path);
}

// A run ended by Ctrl+C, kill or a closed terminal leaves no part file behind; the signal then ends the program
// as it would have.
extern "C" void removePartFilesAndEnd(int signal)
{
    const int savedErrno = errno;
    unlinkPublished();
    errno = savedErrno;
    ::raise(signal); // the handler was reset: once this returns, the signal ends the program
}

// Signals the user has asked to ignore (nohup) stay ignored; one another part of the program handles is left
// to it.
void removePartFilesOnSignals()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = removePartFilesAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

void rememberPartFile(const QByteArray& path, bool writing)
{
    const std::lock_guard lock(partFilesMutex);
    if (writing) {
        ownPartFiles().insert(path);
        publishForSignals(path);
        removePartFilesOnSignals();
    } else {
        ownPartFiles().erase(path);
        withdrawForSignals(path);
    }
}

// Makes the part file under a new name: the six characters of name from xAt on are replaced (as mkstemp does).
// Its name is remembered before the file exists, so that a signal at any moment leaves no part file behind.
int createPartFile(QByteArray& name, qsizetype xAt)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (qsizetype i = 0; i < 6; ++i)
            name[xAt + i] = kLetters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kLetters - 1))];
        rememberPartFile(name, true);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        const int error = errno;
        rememberPartFile(name, false);
        errno = error;
        if (error != EEXIST && error != EINTR)
            return -1;
    }
    return -1;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}
} // namespace

OutputFile::OutputFile(const QString& path, Special special)
    : m_path(path)
    , m_special(special)
{
}

OutputFile::~OutputFile()
{
    cancel();
}

bool OutputFile::fail(const QString& text)
{
    setErrorString(text);
    return false;
}

bool OutputFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly))
        return fail(QStringLiteral("Cannot write %1: it can only be opened once, for writing").arg(m_path));
    if (m_path.isEmpty())
        return fail(QStringLiteral("Cannot write a file without a name"));
    const QByteArray encoded = encodeFileName(m_path);
    struct stat status {};
    if (::stat(encoded.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return fail(QStringLiteral("Cannot write %1: it is a folder").arg(m_path));
        if (!S_ISREG(status.st_mode)) {
            const bool inPlace = S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode);
            if (inPlace && m_special == Special::WriteInPlace)
                return openInPlace(S_ISFIFO(status.st_mode));
            return fail(QStringLiteral("Cannot write %1: it is a %2, not a file").arg(m_path, kindOf(status.st_mode)));
        }
        // Replacing by a new file would pass over the file's own permission, and part its hard links from it:
        // the shell's ">" refuses the one and writes through the other.
        if (::faccessat(AT_FDCWD, encoded.constData(), W_OK, AT_EACCESS) != 0)
            return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(errno)));
        if (status.st_nlink > 1)
            return fail(QStringLiteral("Cannot write %1: it has %2 hard links, which replacing it would part")
                            .arg(m_path)
                            .arg(status.st_nlink));
    } else if (errno == ELOOP) {
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(ELOOP)));
    }
    // A regular file, or nothing there yet: a part file beside the file the name ends at replaces it.
    QByteArray target;
    if (const int error = followLinks(absolutePath(encoded), target))
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(error)));
    return makePartFile(decodeFileName(target));
}

bool OutputFile::openInPlace(bool isFifo)
{
    // Without O_NONBLOCK, opening a FIFO waits until some program opens it for reading, perhaps for ever.
    const int fd = ::open(encodeFileName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENXIO && isFifo)
            return fail(QStringLiteral("Cannot write %1: no program is reading from this pipe (FIFO)").arg(m_path));
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(errno)));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_inPlace = true;
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool OutputFile::makePartFile(const QString& target)
{
    m_targetPath = target;
    m_folder = decodeFileName(folderOf(encodeFileName(target)));
    removeStalePartFiles(m_folder);
    QByteArray name = encodeFileName(m_folder + QLatin1Char('/') + kPartPrefix + QString::number(::getpid()) +
                                     QStringLiteral("-XXXXXX") + kPartSuffix);
    const int fd = createPartFile(name, name.size() - kPartSuffix.size() - 6);
    if (fd < 0)
        return fail(QStringLiteral("Cannot create %1: %2").arg(m_path, describeErrno(errno)));
    // The new file keeps the permissions of the file it replaces, and its owner and group as far as the user
    // may give them (the owner before the mode: a change of owner clears the set-user-ID bit), or gets those
    // the user's umask gives.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(encodeFileName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
        // Set-ID bits go with the owner they were given for, not with another.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            mode &= ~static_cast<mode_t>(S_ISUID);
            if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
                mode &= ~static_cast<mode_t>(S_ISGID);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_fd = fd;
    m_partPath = decodeFileName(name);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 OutputFile::readData(char*, qint64)
{
    return -1;
}

qint64 OutputFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_writeFailed)
        return -1;
    qint64 left = size;
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_writeFailed = true;
            setErrorString(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(errno)));
            return -1;
        }
        data += written;
        left -= written;
    }
    return size;
}

void OutputFile::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (isOpen())
        QIODevice::close();
}

bool OutputFile::closePart()
{
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && !m_writeFailed) {
            m_writeFailed = true;
            setErrorString(QStringLiteral("Cannot write %1: %2").arg(m_path, describeErrno(errno)));
        }
    }
    if (m_writeFailed) {
        cancel();
        return false;
    }
    return true;
}

bool OutputFile::commit()
{
    if (!isOpen())
        return fail(QStringLiteral("Cannot write %1: it was not opened").arg(m_path));
    if (m_inPlace) {
        closeDescriptor();
        return !m_writeFailed;
    }
    if (!closePart())
        return false;
    if (::rename(encodeFileName(m_partPath).constData(), encodeFileName(m_targetPath).constData()) != 0) {
        setErrorString(QStringLiteral("Cannot replace %1: %2").arg(m_path, describeErrno(errno)));
        cancel();
        return false;
    }
    rememberPartFile(encodeFileName(m_partPath), false);
    m_partPath.clear();
    QIODevice::close();
    return true;
}

bool OutputFile::commitAs(const QString& newPath)
{
    if (!isOpen() || m_inPlace)
        return fail(QStringLiteral("Cannot write %1: it was not opened").arg(newPath));
    if (!closePart())
        return false;
    const QByteArray part = encodeFileName(m_partPath);
    const QByteArray target = encodeFileName(newPath);
    int result = ::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot rename without replacing: a hard link is made only where no file is.
        result = ::link(part.constData(), target.constData());
        if (result == 0)
            ::unlink(part.constData());
    }
    if (result == 0) {
        rememberPartFile(part, false);
        m_partPath.clear();
        QIODevice::close();
        return true;
    }
    if (errno == EEXIST)
        return false;
    setErrorString(QStringLiteral("Cannot save %1: %2").arg(newPath, describeErrno(errno)));
    cancel();
    return false;
}

void OutputFile::cancel()
{
    closeDescriptor();
    if (!m_partPath.isEmpty()) {
        const QByteArray part = encodeFileName(m_partPath);
        ::unlink(part.constData());
        rememberPartFile(part, false);
    }
    m_partPath.clear();
}

bool OutputFile::sameTarget(const QString& first, const QString& second)
{
    // The file each name ends at is told by its folder and its last name, whether it exists yet or not.
    const auto place = [](const QString& path, struct stat& folder, QByteArray& name) {
        QByteArray target;
        if (followLinks(absolutePath(encodeFileName(path)), target) != 0)
            return false;
        name = target.mid(target.lastIndexOf('/') + 1);
        return ::stat(folderOf(target).constData(), &folder) == 0;
    };
    if (first == second)
        return true;
    struct stat firstFolder {};
    struct stat secondFolder {};
    QByteArray firstName;
    QByteArray secondName;
    if (!place(first, firstFolder, firstName) || !place(second, secondFolder, secondName))
        return false;
    if (firstName == secondName && firstFolder.st_dev == secondFolder.st_dev &&
        firstFolder.st_ino == secondFolder.st_ino)
        return true;
    // Two names of one file (hard links, a folder mounted twice).
    struct stat a {};
    struct stat b {};
    return ::stat(encodeFileName(first).constData(), &a) == 0 && ::stat(encodeFileName(second).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void OutputFile::removeOwnPartFiles()
{
    const std::lock_guard lock(partFilesMutex);
    for (const QByteArray& part : ownPartFiles()) {
        ::unlink(part.constData());
        withdrawForSignals(part);
    }
    ownPartFiles().clear();
}

void OutputFile::removeOwnPartFilesAtOnce() noexcept
{
    unlinkPublished();
}

QString OutputFile::describeErrno(int error)
{
    return qt_error_string(error);
}

void OutputFile::removeStalePartFiles(const QString& folder)
{
    static const QRegularExpression partName(QStringLiteral("^\\.quarrow-(\\d+)-[A-Za-z0-9]{6}\\.part$"));
    // Listed as bytes: a folder whose name is not UTF-8 is listed too.
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir)
        return;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] == '.' && std::strncmp(entry->d_name, ".quarrow-", 9) == 0)
            names.append(QByteArray(entry->d_name));
    const int folderFd = ::dirfd(dir);
    for (const QByteArray& name : std::as_const(names)) {
        const QRegularExpressionMatch match = partName.match(QString::fromLatin1(name));
        if (!match.hasMatch())
            continue;
        bool number = false;
        const qlonglong pid = match.captured(1).toLongLong(&number);
        // A run that still exists (this one included) may be writing it; one that is gone left it behind.
        if (number && pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(folderFd, name.constData(), 0);
    }
    ::closedir(dir);
}
