#include "io/DirectoryLister.h"

#include "text/FileNameBytes.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>

namespace {
enum class Kind { Folders, Others };

ListingFailure failureOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return ListingFailure::AccessDenied;
    case ENOENT:
    case ENOTDIR:
        return ListingFailure::PathNotFound;
    default:
        return ListingFailure::Other;
    }
}

bool isFolderEntry(DIR* dir, const dirent* entry)
{
    switch (entry->d_type) {
    case DT_DIR:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        // Follows a link: a link to a folder is listed among the sub-folders.
        struct stat info {};
        return ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    default:
        return false;
    }
}

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

FolderListing list(const QString& folder, Kind kind)
{
    FolderListing listing;
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir) {
        listing.failure = failureOf(errno);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                listing.failure = ListingFailure::Other;
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        if (isFolderEntry(dir, entry) != (kind == Kind::Folders))
            continue;
        listing.names.append(decodeFileName(raw));
    }
    ::closedir(dir);
    sortNames(listing.names);
    return listing;
}
} // namespace

FolderListing SystemDirectoryLister::subFolders(const QString& folder) const
{
    return list(folder, Kind::Folders);
}

FolderListing SystemDirectoryLister::files(const QString& folder) const
{
    return list(folder, Kind::Others);
}

const DirectoryLister& systemDirectoryLister()
{
    static const SystemDirectoryLister lister;
    return lister;
}
