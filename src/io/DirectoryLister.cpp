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

EntryKind kindOf(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryKind::RegularFile;
    case DT_LNK:
    case DT_UNKNOWN:
        return EntryKind::Unknown;
    default:
        return EntryKind::Other;
    }
}

struct Entry {
    QString name;
    EntryKind kind;
};

// kinds, when given, gets each name's kind.
FolderListing list(const QString& folder, Kind kind, EntryKinds* kinds = nullptr)
{
    FolderListing listing;
    if (kinds)
        kinds->clear();
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir) {
        listing.error = errno;
        listing.failure = failureOf(listing.error);
        return listing;
    }
    // A folder that may be read but not searched gives its names, yet none of its entries can be opened or
    // entered (looking up "." in it is refused too): it is as unreadable as one that may not be listed.
    struct stat self {};
    if (::fstatat(::dirfd(dir), ".", &self, 0) != 0) {
        listing.error = errno;
        listing.failure = failureOf(listing.error);
        ::closedir(dir);
        return listing;
    }
    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) {
                listing.error = errno;
                listing.failure = ListingFailure::Other;
            }
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        if (isFolderEntry(dir, entry) != (kind == Kind::Folders))
            continue;
        entries.push_back({decodeFileName(raw), kindOf(entry->d_type)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    listing.names.reserve(static_cast<qsizetype>(entries.size()));
    if (kinds) {
        kinds->clear();
        kinds->reserve(entries.size());
    }
    for (Entry& entry : entries) {
        listing.names.append(std::move(entry.name));
        if (kinds)
            kinds->push_back(entry.kind);
    }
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

FolderListing SystemDirectoryLister::filesAndKinds(const QString& folder, EntryKinds& kinds) const
{
    return list(folder, Kind::Others, &kinds);
}

const DirectoryLister& systemDirectoryLister()
{
    static const SystemDirectoryLister lister;
    return lister;
}
