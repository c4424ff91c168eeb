#pragma once
// The directory listing the folder walk and the file listing read: a folder's sub-folders or its other
// entries, by name. Behind an interface so that tests can make a listing fail the way an unreadable folder
// does for an ordinary user (a test running as root cannot make one with permissions).

#include <QStringList>

enum class ListingFailure {
    None,
    AccessDenied, // the folder may not be read
    PathNotFound, // the folder is gone, or is not a folder
    Other,        // anything else; the names read before it stay
};

struct FolderListing {
    QStringList names;
    ListingFailure failure = ListingFailure::None;
};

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
};

// The file system's listing. The raw order of a directory here is arbitrary, so names come sorted without
// regard to case (ties in exact order), which keeps the order stable from one import to the next. A name
// that is not valid UTF-8 keeps its bytes (see FileNameBytes), so the path opens the same file again.
class SystemDirectoryLister final : public DirectoryLister {
public:
    FolderListing subFolders(const QString& folder) const override;
    FolderListing files(const QString& folder) const override;
};

const DirectoryLister& systemDirectoryLister();
