#include "filelist/FileDrop.h"

#include "filelist/FilesUnderFolder.h"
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
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

FileDrop::FileDrop(IndexedRowList& fileList, ErrorReport& errors, YieldFunction yield, const DirectoryLister& lister)
    : m_files(fileList)
    , m_errors(errors)
    , m_yield(std::move(yield))
    , m_lister(lister)
{
}

void FileDrop::dropPaths(const std::optional<QStringList>& paths)
{
    if (!paths)
        return;
    for (const QString& path : *paths) {
        if (!isExistingFolder(path)) {
            m_files.append(path);
            continue;
        }
        // Every dropped folder is walked on its own, so two dropped trees are added one after the other.
        m_files.appendMany(filesUnderFolder(path, QStringLiteral("*.*"), m_errors, m_yield, m_lister).files);
    }
}
