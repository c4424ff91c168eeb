/*
 * Answers the folder walk's questions about a path by calling lstat and stat on its encoded bytes.
 * examinePath strips trailing separators so that the link itself is examined, then follows a link
 * only to learn whether it ends at a folder and which file it leads to.
 */
#include "io/PathFacts.h"

#include "kernel/PlatformError.h"
#include "text/FileNameBytes.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <QFile>
#include <QHashFunctions>
#include <sys/stat.h>

int pathLimitBytes()
{
    return PATH_MAX;
}

int encodedLength(const QString& path)
{
    return static_cast<int>(encodeFileName(path).size());
}

size_t qHash(const FileIdentity& identity, size_t seed) noexcept
{
    return qHashMulti(seed, identity.device, identity.inode);
}

bool isHiddenName(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    // Trailing separators are skipped first: for "/a/.b//", end stops at 5, the last "/" before it
    // is at 2, so start is 3 and the name ".b" is hidden. For "/", start equals end and the answer
    // is false.
    const qsizetype start = path.lastIndexOf(QLatin1Char('/'), end - 1) + 1;
    return start < end && path.at(start) == QLatin1Char('.');
}

PathFacts examinePath(const QString& path)
{
    // A final "/" would make the system follow a link: the link itself is what is asked about.
    QString bare = path;
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/')))
        bare.chop(1);
    const QByteArray encoded = encodeFileName(bare);
    struct stat link {};
    if (path.isEmpty() || ::lstat(encoded.constData(), &link) != 0) {
        // An empty path skips lstat and is reported as ENOENT; otherwise errno is read straight
        // after the failed lstat.
        const int error = path.isEmpty() ? ENOENT : errno;
        throw PlatformError(QStringLiteral("Cannot read the attributes of %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    PathFacts facts;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        // A dangling link is neither; a link to a file is a file.
        facts.isLinkToFolder = ::stat(encoded.constData(), &target) == 0 && S_ISDIR(target.st_mode);
        facts.isFolder = facts.isLinkToFolder;
    } else {
        facts.isFolder = S_ISDIR(link.st_mode);
    }
    // For a link, the identity is taken from the stat of what it leads to; otherwise it is the
    // path's own lstat result.
    facts.identity = {static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino)};
    return facts;
}

bool isRootFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    for (const QChar c : path)
        if (c != QLatin1Char('/'))
            return false;
    return true;
}
