/*
 * Lists a folder with opendir and readdir in one pass, splitting entries into sub-folders and the
 * rest, then sorts each group into the caller's FolderListing and kinds. The four
 * SystemDirectoryLister methods differ only in which outputs they hand to list(). When opening the
 * folder or checking "." fails, every requested listing is left empty with the errno and its
 * failure. A failure while reading keeps the names read before it.
 */
#include "io/DirectoryLister.h"

#include "text/FileNameBytes.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>

namespace {
// Maps an errno to a failure: EPERM gives AccessDenied, ENOTDIR gives PathNotFound, and any other
// number gives Other.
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

// d_type comes from the folder without a look at the entry, so only links and file systems that
// report DT_UNKNOWN cost an fstatat, relative to the open folder. A failed fstatat, as for a
// dangling link, counts as not a folder.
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

// Kinds come from d_type alone, so a link to a regular file stays Unknown rather than RegularFile.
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

// Names are ordered without regard to case first, and by exact order only on ties: "b" and "B"
// fold equal, and "B" then sorts first because its code unit is lower.
void sortByName(std::vector<Entry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
}

// Each name is moved out, so entries is spent afterwards; kinds stays aligned with names because
// both are appended in the same sorted order.
void fill(FolderListing& listing, std::vector<Entry>& entries, EntryKinds* kinds)
{
    sortByName(entries);
    listing.names.reserve(static_cast<qsizetype>(entries.size()));
    if (kinds)
        kinds->reserve(entries.size());
    for (Entry& entry : entries) {
        listing.names.append(std::move(entry.name));
        if (kinds)
            kinds->push_back(entry.kind);
    }
}

// Lists the folder once into folders (its sub-folders) and others (the rest, with their kinds in kinds when
// given); either may be left out. Both get the listing's failure.
void list(const QString& folder, FolderListing* folders, FolderListing* others, EntryKinds* kinds = nullptr)
{
    if (kinds)
        kinds->clear();
    const auto failed = [&](int error, ListingFailure failure) {
        for (FolderListing* listing : {folders, others}) {
            if (listing) {
                listing->error = error;
                listing->failure = failure;
            }
        }
    };
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir) {
        const int error = errno;
        failed(error, failureOf(error));
        return;
    }
    // A folder that may be read but not searched gives its names, yet none of its entries can be opened or
    // entered (looking up "." in it is refused too): it is as unreadable as one that may not be listed.
    struct stat self {};
    if (::fstatat(::dirfd(dir), ".", &self, 0) != 0) {
        const int error = errno;
        failed(error, failureOf(error));
        ::closedir(dir);
        return;
    }
    std::vector<Entry> folderEntries;
    std::vector<Entry> otherEntries;
    for (;;) {
        // readdir returns null both at the end and on an error, so errno is cleared first and only
        // a non-zero value afterwards marks a failure.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                failed(errno, ListingFailure::Other);
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        const bool isFolder = isFolderEntry(dir, entry);
        // An entry of a group no caller asked for is never decoded or stored.
        if (isFolder ? folders != nullptr : others != nullptr)
            (isFolder ? folderEntries : otherEntries).push_back({decodeFileName(raw), kindOf(entry->d_type)});
    }
    ::closedir(dir);
    if (folders)
        fill(*folders, folderEntries, nullptr);
    if (others)
        fill(*others, otherEntries, kinds);
}
} // namespace

FolderListing SystemDirectoryLister::subFolders(const QString& folder) const
{
    FolderListing folders;
    list(folder, &folders, nullptr);
    return folders;
}

FolderListing SystemDirectoryLister::files(const QString& folder) const
{
    FolderListing others;
    list(folder, nullptr, &others);
    return others;
}

FolderListing SystemDirectoryLister::filesAndKinds(const QString& folder, EntryKinds& kinds) const
{
    FolderListing others;
    list(folder, nullptr, &others, &kinds);
    return others;
}

FolderListing SystemDirectoryLister::subFoldersAndFiles(const QString& folder, FolderListing& files,
                                                        EntryKinds& kinds) const
{
    FolderListing folders;
    files = {};
    list(folder, &folders, &files, &kinds);
    return folders;
}

const DirectoryLister& systemDirectoryLister()
{
    static const SystemDirectoryLister lister;
    return lister;
}
