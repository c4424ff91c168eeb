#pragma once
// Files and folders dropped on the file list from a file manager: a file becomes one row exactly as given,
// a folder adds every usable file of its tree, whatever the extension. Only the file list takes drops.

#include "io/DirectoryLister.h"
#include "kernel/Services.h"

#include <optional>
#include <QStringList>

class QMimeData;
class IndexedRowList;

// The local paths a drag carries, in the order the source gave them; nothing when it carries no file list
// (text, or only addresses that are not local files). The window refuses such a drag.
std::optional<QStringList> droppedFilePaths(const QMimeData& data);

class FileDrop {
public:
    FileDrop(IndexedRowList& fileList, const Services& services,
             const DirectoryLister& lister = systemDirectoryLister());

    // Adds each path in order; nothing for a drag that carried no file list. No busy pointer, no duplicate
    // test; the walk of a dropped folder reports its own failures, and the folders of all dropped trees that
    // could not be read are named in one message at the end, as "Add All Files In Folder" names them.
    void dropPaths(const std::optional<QStringList>& paths);

private:
    IndexedRowList& m_files;
    Services m_services;
    const DirectoryLister& m_lister;
};
