#pragma once
// The files of the folders a walk found: each folder's listing, the usability test and the per-folder file
// filter that turns names into file-list rows. Shared by the folder import, a dropped folder and the
// command line.

#include "io/DirectoryLister.h"

#include <QString>
#include <QStringList>

// Names beginning with "~" (the lock and backup files of office programs): the window leaves them out of a
// folder's rows, the command line, like every search tool there, keeps them.
enum class TildeNames { Skip, Keep };

// The names (no folder) of the folder's usable files that match the wildcard pattern, in listing order;
// folders are not listed, hidden files are. Empty when there are none or the folder cannot be listed.
// listed, when given, grows by the number of files the folder lists, matching or not.
QStringList filesInFolder(const QString& folder, const QString& pattern,
                          const DirectoryLister& lister = systemDirectoryLister(), qsizetype* listed = nullptr);

// filesInFolder() of a listing already made: the names of files (a folder's entries that are not folders, with
// their kinds) that match the pattern and are usable files. folder ends in "/".
QStringList matchingFiles(const QString& folder, const FolderListing& files, const EntryKinds& kinds,
                          const QString& pattern);

// True when the path names an existing regular file; false for a folder, a device, a pipe, a missing path
// or any failure.
bool isUsableFile(const QString& path);

// The rows a folder's names give, in order: names beginning with "~" are skipped unless kept, and so are
// paths that are not usable or whose attributes are exactly hidden and archive (a dot-file here); each kept
// path is folder + "/" + name, cleaned.
QStringList filterFolderFiles(const QString& folder, const QStringList& names, TildeNames tilde = TildeNames::Skip);

// The rows of every folder of a walked folder list (entries end in "/"), folder by folder, with the
// pattern; the folder import's last stage, and a dropped folder's with "*.*". listed: as for filesInFolder.
QStringList filesOfFolders(const QStringList& folders, const QString& pattern,
                           const DirectoryLister& lister = systemDirectoryLister(), TildeNames tilde = TildeNames::Skip,
                           qsizetype* listed = nullptr);
// filesOfFolders() for one walked folder (ending in "/") whose files the walk listed already.
QStringList walkedFolderRows(const QString& folder, const FolderListing& files, const EntryKinds& kinds,
                             const QString& pattern, TildeNames tilde = TildeNames::Skip);
