#include "filelist/FilesUnderFolder.h"

QString extensionPattern(const QString& answer)
{
    // "*.txt" and ".txt" are how many people write an extension; they mean what "txt" means.
    QStringView extension(answer);
    if (extension.startsWith(u"*.") && extension.size() > 2)
        extension = extension.sliced(2);
    else if (extension.startsWith(u'.') && extension.size() > 1)
        extension = extension.sliced(1);
    return QStringLiteral("*.") + extension.toString();
}

FolderContents filesUnderFolder(const QString& folder, const QString& pattern, ErrorReport& errors,
                                const YieldFunction& yield, const DirectoryLister& lister, TildeNames tilde)
{
    QStringList folders{folder + QLatin1Char('/')};
    FolderWalk walk(errors, yield, lister);
    walk.collectSubfolders(folders);
    FolderContents contents;
    contents.files = filesOfFolders(folders, pattern, lister, tilde, &contents.filesLookedAt);
    contents.unreadable = walk.unreadableFolders();
    return contents;
}
