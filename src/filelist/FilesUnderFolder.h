#pragma once
// What a folder adds to the file list, without a user interface: the folder walk and the per-folder file
// filter joined. "Add All Files In Folder", a dropped folder and a folder given to the command line all add
// these rows; the window's side (the prompts, the settings, the hourglass) stays with each of them.

#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "io/DirectoryLister.h"
#include "kernel/ErrorReport.h"
#include "kernel/Yield.h"

#include <QString>
#include <QStringList>

// The listing pattern of a typed extension: "*." + answer, so "*" gives "*.*" (every file) and "txt" gives
// "*.txt"; "*.txt" and ".txt" mean "txt" too.
QString extensionPattern(const QString& answer);

struct FolderContents {
    QStringList files;
    QList<UnreadableFolder> unreadable; // folders whose files and sub-folders are missing
    qsizetype filesLookedAt = 0;        // the files of the walked folders, matching or not
};

// Every usable file of the folder and of its sub-folders at any depth whose name matches the wildcard
// pattern: the folders in the walk's order, each folder's files in listing order; and the folders that could
// not be read, which each front end tells its user. The walk yields as it goes and reports its unexpected
// failures to errors under its own location.
FolderContents filesUnderFolder(const QString& folder, const QString& pattern, ErrorReport& errors,
                                const YieldFunction& yield, const DirectoryLister& lister = systemDirectoryLister(),
                                TildeNames tilde = TildeNames::Skip);
