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
    // Each folder's files are taken as the walk reaches it, in one pass over the tree.
    FolderWalk walk(errors, yield, lister);
    FolderContents contents;
    walk.walkWithFiles({folder + QLatin1Char('/')},
                       [&](const QString& walked, const FolderListing& files, const EntryKinds& kinds) {
                           contents.filesLookedAt += files.names.size();
                           contents.files += walkedFolderRows(walked, files, kinds, pattern, tilde);
                       });
    contents.unreadable = walk.unreadableFolders();
    return contents;
}
