#pragma once
// What the folder walk and its file filter need to know of a path, asked of the system directly: whether
// it is a folder, whether it is a symbolic link to one (listed among the sub-folders but never entered),
// whether its name is hidden (begins with "."), and which file it leads to.

#include <cstdint>
#include <QString>
#include <QtGlobal>

// The longest path, in encoded bytes with its terminating NUL, that the system can open.
int pathLimitBytes();
// The length of a path as the system counts it: its encoded bytes.
int encodedLength(const QString& path);

// Which file a path leads to (after following a final symbolic link): device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
size_t qHash(const FileIdentity& identity, size_t seed = 0) noexcept;

struct PathFacts {
    bool isFolder = false;       // a folder, or a link to one
    bool isLinkToFolder = false; // a symbolic link whose target is a folder
    FileIdentity identity;       // of the target, for a link
};

// Throws PlatformError (with the system's reason) when the path cannot be examined.
PathFacts examinePath(const QString& path);

// A name beginning with "." (the path's last part, trailing separators aside).
bool isHiddenName(const QString& path);

// True for the file-system root, however many separators spell it ("/", "//").
bool isRootFolder(const QString& path);
