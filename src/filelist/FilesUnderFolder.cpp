#include "filelist/FilesUnderFolder.h"

QString extensionPattern(const QString& answer)
{
    return QStringLiteral("*.") + answer;
}

FolderContents filesUnderFolder(const QString& folder, const QString& pattern, ErrorReport& errors,
                                const YieldFunction& yield, const DirectoryLister& lister, TildeNames tilde)
{
    QStringList folders{folder + QLatin1Char('/')};
    FolderWalk walk(errors, yield, lister);
    walk.collectSubfolders(folders);
    return {filesOfFolders(folders, pattern, lister, tilde), walk.unreadableFolders()};
}
