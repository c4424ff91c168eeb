#pragma once
// File attributes as the folder walk and its file filter see them. This platform has no hidden, system or
// reparse-point bits, so they are derived once, here, from what it does have:
// - a name beginning with "." is hidden; a hidden regular file reads as hidden + archive, which the folder
//   import's file filter skips;
// - a symbolic link to a folder reads as directory + reparse point + hidden + system, so the walk lists it
//   among the sub-folders but never enters it;
// - every other regular file reads as archive, every other folder as directory (plus hidden for a dot-name).

#include <cstdint>
#include <QString>
#include <QtGlobal>

namespace FileAttribute {
inline constexpr quint32 ReadOnly = 1;
inline constexpr quint32 Hidden = 2;
inline constexpr quint32 System = 4;
inline constexpr quint32 Directory = 16;
inline constexpr quint32 Archive = 32;
inline constexpr quint32 ReparsePoint = 1024;
} // namespace FileAttribute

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

struct PathAttributes {
    quint32 attributes = 0;
    FileIdentity identity;
};

// Throws PlatformError (with the system's reason) when the path cannot be examined.
PathAttributes readPathAttributes(const QString& path);
quint32 fileAttributes(const QString& path);

// True for the file-system root, however many separators spell it ("/", "//").
bool isRootFolder(const QString& path);
