/*
 * Lists a folder's files through a DirectoryLister and narrows the names to usable entries that
 * match a wildcard, then, for the folder walk, to file-list rows. filesInFolder makes sure the
 * folder ends in "/", lists it once, adds the entry count to listed and passes the listing to
 * matchingFiles. matchingFiles keeps names that match the pattern and are usable, trusting the
 * kind the listing gave and calling stat only when that kind is unknown. filesOfFolders and
 * walkedFolderRows apply the same test to each walked folder, drop names by their first character
 * and clean each path. filterFolderFiles instead stats every name of a plain name list.
 */
#include "filelist/FolderFiles.h"

#include "filelist/Wildcard.h"
#include "io/PathFacts.h"
#include "kernel/PlatformError.h"
#include "lists/CleanPath.h"
#include "text/FileNameBytes.h"

#include <QFile>
#include <sys/stat.h>

namespace {
// The kind the listing gave settles whether an entry is a usable file; only a link, or a file system that
// does not tell, costs a look at the entry.
bool isUsableEntry(const QString& path, EntryKind kind)
{
    // RegularFile and Other are settled without a system call; only Unknown falls through to stat
    // the path.
    switch (kind) {
    case EntryKind::RegularFile:
        return true;
    case EntryKind::Other:
        return false;
    case EntryKind::Unknown:
        break;
    }
    return isUsableFile(path);
}

// filterFolderFiles() for names known to be usable.
bool keptName(const QString& name, TildeNames tilde)
{
    // Example: "~a.doc" is dropped with Skip and kept with Keep, while ".bashrc" is dropped
    // whatever tilde says.
    return (tilde == TildeNames::Keep || !name.startsWith(QLatin1Char('~'))) && !name.startsWith(QLatin1Char('.'));
}
} // namespace

QStringList filesInFolder(const QString& folder, const QString& pattern, const DirectoryLister& lister,
                          qsizetype* listed)
{
    // "C:/x" becomes "C:/x/" and "/a/" stays as it is, so folder + name below has exactly one
    // separator.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    EntryKinds kinds;
    const FolderListing listing = lister.filesAndKinds(base, kinds);
    if (listed)
        *listed += listing.names.size();
    return matchingFiles(base, listing, kinds, pattern);
}

QStringList matchingFiles(const QString& folder, const FolderListing& files, const EntryKinds& kinds,
                          const QString& pattern)
{
    QStringList kept;
    kept.reserve(files.names.size());
    for (qsizetype i = 0; i < files.names.size(); ++i) {
        const QString& name = files.names.at(i);
        // Kinds pair with names by index, and because the wildcard is tested first, stat runs only
        // for matching names whose kind is Unknown.
        if (wildcardMatches(pattern, name) && isUsableEntry(folder + name, kindAt(kinds, i)))
            kept.append(name);
    }
    return kept;
}

bool isUsableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    // encodeFileName gives the bytes stat takes; stat follows links, so a link to a regular file
    // counts, while folders, devices and pipes fail S_ISREG.
    return ::stat(encodeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList filterFolderFiles(const QString& folder, const QStringList& names, TildeNames tilde)
{
    QStringList rows;
    rows.reserve(names.size());
    for (const QString& name : names) {
        if (tilde == TildeNames::Skip && name.startsWith(QLatin1Char('~')))
            continue;
        // Every name that passes the tilde test costs a stat here, unlike the walked path, which
        // uses the listing's kinds.
        const QString path = folder + QLatin1Char('/') + name;
        if (!isUsableFile(path))
            continue;
        if (isHiddenName(path))
            continue;
        rows.append(cleanPath(path));
    }
    return rows;
}

QStringList filesOfFolders(const QStringList& folders, const QString& pattern, const DirectoryLister& lister,
                           TildeNames tilde, qsizetype* listed)
{
    QStringList rows;
    for (const QString& entry : folders) {
        // Walked entries end in "/", which chopped(1) removes; an empty entry stays empty, so "/"
        // is what gets listed for it.
        const QString folder = entry.isEmpty() ? entry : entry.chopped(1);
        EntryKinds kinds;
        const FolderListing files = lister.filesAndKinds(folder + QLatin1Char('/'), kinds);
        if (listed)
            *listed += files.names.size();
        // The entry goes on with its closing "/", and walkedFolderRows strips it again itself.
        rows += walkedFolderRows(entry, files, kinds, pattern, tilde);
    }
    return rows;
}

QStringList walkedFolderRows(const QString& folder, const FolderListing& files, const EntryKinds& kinds,
                             const QString& pattern, TildeNames tilde)
{
    QStringList rows;
    // matchingFiles needs a folder ending in "/", and each row is rebuilt from bare + "/" + name
    // before cleanPath.
    const QString bare = folder.isEmpty() ? folder : folder.chopped(1);
    // The names come checked already: only the rest of filterFolderFiles() applies.
    for (const QString& name : matchingFiles(bare + QLatin1Char('/'), files, kinds, pattern))
        if (keptName(name, tilde))
            rows.append(cleanPath(bare + QLatin1Char('/') + name));
    return rows;
}
