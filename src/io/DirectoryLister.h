#pragma once
// The directory listing the folder walk and the file listing read: a folder's sub-folders or its other
// entries, by name. Behind an interface so that tests can make a listing fail the way an unreadable folder
// does for an ordinary user (a test running as root cannot make one with permissions).

#include <QStringList>
#include <vector>

enum class ListingFailure {
    None,
    AccessDenied, // the folder may not be read
    PathNotFound, // the folder is gone, or is not a folder
    Other,        // anything else; the names read before it stay
};

// What a listing tells of an entry's kind, as the folder gives it without a look at the entry itself.
enum class EntryKind : unsigned char {
    RegularFile, // a regular file (not a link)
    Other,       // a pipe, a device, a socket: no file to read
    Unknown,     // a link, or a file system that does not tell: only a look at the entry says
};

struct FolderListing {
    QStringList names;
    ListingFailure failure = ListingFailure::None;
    int error = 0; // the system's error number of the failure, where it gave one
};

// The kinds of a listing's entries, one per name, when the lister knows them; otherwise every kind is Unknown.
using EntryKinds = std::vector<EntryKind>;

inline EntryKind kindAt(const EntryKinds& kinds, qsizetype index)
{
    return index < static_cast<qsizetype>(kinds.size()) ? kinds[static_cast<size_t>(index)] : EntryKind::Unknown;
}

class DirectoryLister {
public:
    DirectoryLister() = default;
    DirectoryLister(const DirectoryLister&) = delete;
    DirectoryLister& operator=(const DirectoryLister&) = delete;
    virtual ~DirectoryLister() = default;

    // The folder's sub-folders, links to folders among them; "." and ".." are left out.
    virtual FolderListing subFolders(const QString& folder) const = 0;
    // The folder's entries that are not folders: files of every kind, links to files, dangling links.
    virtual FolderListing files(const QString& folder) const = 0;
    // files() with the kinds of the entries, where the listing tells them (none here).
    virtual FolderListing filesAndKinds(const QString& folder, EntryKinds& kinds) const
    {
        kinds.clear();
        return files(folder);
    }
    // subFolders(), and filesAndKinds() into files and kinds, read in one listing where the lister can: a walk
    // needs both of every folder, and a second listing costs as many system calls again.
    virtual FolderListing subFoldersAndFiles(const QString& folder, FolderListing& files, EntryKinds& kinds) const
    {
        FolderListing folders = subFolders(folder);
        files = filesAndKinds(folder, kinds);
        return folders;
    }
};

// The file system's listing. The raw order of a directory here is arbitrary, so names come sorted without
// regard to case (ties in exact order), which keeps the order stable from one import to the next. A name
// that is not valid UTF-8 keeps its bytes (see FileNameBytes), so the path opens the same file again.
class SystemDirectoryLister final : public DirectoryLister {
public:
    FolderListing subFolders(const QString& folder) const override;
    FolderListing files(const QString& folder) const override;
    FolderListing filesAndKinds(const QString& folder, EntryKinds& kinds) const override;
    // One listing: a failure part-way leaves both with the names read before it.
    FolderListing subFoldersAndFiles(const QString& folder, FolderListing& files, EntryKinds& kinds) const override;
};

const DirectoryLister& systemDirectoryLister();
