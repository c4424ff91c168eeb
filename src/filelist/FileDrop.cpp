/*
 * Adds dropped paths to the file list. droppedFilePaths keeps only the local-file URLs, and
 * dropPaths appends each path that is not an existing folder as it is. For each folder it walks
 * the tree with the pattern "*.*", appends the files found, and collects the folders it could not
 * read across all the dropped trees.
 */
#include "filelist/FileDrop.h"

#include "desktop/Dialogs.h"
#include "filelist/FilesUnderFolder.h"
#include "filelist/FolderImport.h"
#include "filelist/FolderTests.h"
#include "lists/IndexedRowList.h"

#include <QMimeData>
#include <QUrl>

std::optional<QStringList> droppedFilePaths(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    QStringList paths;
    const QList<QUrl> urls = data.urls();
    // Non-local URLs are skipped; if none are left, the result is nullopt, the same as a drag with
    // no URLs at all.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

FileDrop::FileDrop(IndexedRowList& fileList, const Services& services, const DirectoryLister& lister)
    : m_files(fileList)
    , m_services(services)
    , m_lister(lister)
{
}

void FileDrop::dropPaths(const std::optional<QStringList>& paths)
{
    if (!paths)
        return;
    QList<UnreadableFolder> unreadable;
    for (const QString& path : *paths) {
        // A path that is not an existing folder, including one that does not exist, is appended
        // without any check.
        if (!isExistingFolder(path)) {
            m_files.append(path);
            continue;
        }
        // Every dropped folder is walked on its own, so two dropped trees are added one after the other.
        FolderContents found =
            filesUnderFolder(path, QStringLiteral("*.*"), m_services.errors, m_services.yield, m_lister);
        m_files.appendMany(found.files);
        unreadable += found.unreadable;
    }
    if (!unreadable.isEmpty())
        m_services.dialogs.tell(unreadableFoldersMessage(unreadable));
}
