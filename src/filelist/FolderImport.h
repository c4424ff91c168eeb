#pragma once
// "Add All Files In Folder": asks for an extension and a folder, then appends every usable file under the
// folder whose name matches to the file list (see FilesUnderFolder), with the hourglass showing meanwhile.
// Remembers the extension (as typed) and the folder as settings. An import that adds nothing says so, and
// folders that could not be read are named in one message at the end.

#include "filelist/FolderWalk.h"
#include "io/DirectoryLister.h"
#include "kernel/MousePointer.h"
#include "kernel/Services.h"

#include <QString>

class IndexedRowList;

// The import's closing message when folders could not be read: each named with the reason, up to a limit.
QString unreadableFoldersMessage(const QList<UnreadableFolder>& folders);

// The import's closing message when it added no file: how many files it looked at, where, and the pattern
// the typed extension gave.
QString nothingAddedMessage(const QString& folder, const QString& pattern, qsizetype filesLookedAt);

class FolderImport {
public:
    FolderImport(IndexedRowList& fileList, const Services& services, PointerHost& pointer,
                 const DirectoryLister& lister = systemDirectoryLister());

    void addAllFilesInFolder();

private:
    IndexedRowList& m_files;
    Services m_services;
    PointerHost& m_pointer;
    const DirectoryLister& m_lister;
};
