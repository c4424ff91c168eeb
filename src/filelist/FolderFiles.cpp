#include "filelist/FolderFiles.h"

#include "filelist/Wildcard.h"
#include "io/PathFacts.h"
#include "kernel/PlatformError.h"
#include "lists/CleanPath.h"
#include "text/FileNameBytes.h"

#include <QFile>
#include <sys/stat.h>

QStringList filesInFolder(const QString& folder, const QString& pattern, const DirectoryLister& lister)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const FolderListing listing = lister.files(base);
    QStringList kept;
    kept.reserve(listing.names.size());
    for (const QString& name : listing.names)
        if (wildcardMatches(pattern, name) && isUsableFile(base + name))
            kept.append(name);
    return kept;
}

bool isUsableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(encodeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList filterFolderFiles(const QString& folder, const QStringList& names)
{
    QStringList rows;
    rows.reserve(names.size());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('~')))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!isUsableFile(path))
            continue;
        if (isHiddenName(path))
            continue;
        rows.append(cleanPath(path));
    }
    return rows;
}

QStringList filesOfFolders(const QStringList& folders, const QString& pattern, const DirectoryLister& lister)
{
    QStringList rows;
    for (const QString& entry : folders) {
        const QString folder = entry.isEmpty() ? entry : entry.chopped(1);
        rows += filterFolderFiles(folder, filesInFolder(folder, pattern, lister));
    }
    return rows;
}
