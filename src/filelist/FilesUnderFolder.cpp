#include "filelist/FilesUnderFolder.h"

#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"

QString extensionPattern(const QString& answer)
{
    return QStringLiteral("*.") + answer;
}

QStringList filesUnderFolder(const QString& folder, const QString& pattern, ErrorReport& errors,
                             const YieldFunction& yield, const DirectoryLister& lister)
{
    QStringList folders{folder + QLatin1Char('/')};
    FolderWalk walk(errors, yield, lister);
    walk.collectSubfolders(folders);
    return filesOfFolders(folders, pattern, lister);
}
