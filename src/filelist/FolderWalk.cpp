#include "filelist/FolderWalk.h"

#include "filelist/FolderTests.h"
#include "kernel/ReportLocations.h"
#include "kernel/Steps.h"
#include "lists/CleanPath.h"

#include <cerrno>
#include <utility>

namespace {
bool tooLong(const QString& path)
{
    return encodedLength(path) >= pathLimitBytes();
}

QString reasonOf(const FolderListing& listing)
{
    const int error = listing.error != 0                                ? listing.error
                      : listing.failure == ListingFailure::AccessDenied ? EACCES
                                                                        : EIO;
    return qt_error_string(error);
}
} // namespace

FolderWalk::FolderWalk(ErrorReport& errors, YieldFunction yield, const DirectoryLister& lister)
    : m_errors(errors)
    , m_yield(std::move(yield))
    , m_lister(lister)
{
}

// Examines the folder (throws when it cannot); a link to a folder is never entered. A folder that passes is entered by
// this path alone: reached again, by another path or a repeated entry, it fails.
bool FolderWalk::attributeTestPasses(const QString& folder)
{
    const PathFacts facts = examinePath(folder);
    if (!isRootFolder(folder) && facts.isLinkToFolder)
        return false;
    if (m_entered.contains(facts.identity))
        return false;
    m_entered.insert(facts.identity);
    return true;
}

void FolderWalk::collectSubfolders(QStringList& folders)
{
    if (m_depth == 0) {
        m_verdicts.clear();
        m_entered.clear();
        m_unreadable.clear();
    }
    ++m_depth;
    Steps step(m_errors, ReportLocation::folderWalkText.toString());
    const auto yield = [this] {
        if (m_yield)
            m_yield();
    };

    QStringList newFolders;
    for (qsizetype i = 0; i < folders.size();) {
        const QString folder = folders.at(i);
        Verdict& verdict = m_verdicts[folder];
        verdict.exists = isExistingFolder(folder);
        if (!verdict.exists || tooLong(folder)) {
            ++i;
            continue;
        }
        yield();
        // When the attributes cannot be read the listing is still tried; it drops a folder that is gone.
        bool enter = true;
        step(100, [&] { enter = attributeTestPasses(folder); });
        verdict.enter = enter;
        if (!enter) {
            ++i;
            continue;
        }
        FolderListing listing;
        step(102, [&] { listing = m_lister.subFolders(folder); });
        for (const QString& name : std::as_const(listing.names)) {
            yield();
            if (tooLong(name) || name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            QString found = folder + name + QLatin1Char('/');
            if (!m_enters || m_enters(found))
                newFolders.append(std::move(found));
        }
        // A folder that is gone is no gap; one that cannot be read is, and is told.
        if (listing.failure == ListingFailure::AccessDenied || listing.failure == ListingFailure::Other)
            m_unreadable.append({cleanPath(folder.chopped(1)), reasonOf(listing)});
        if (listing.failure == ListingFailure::AccessDenied || listing.failure == ListingFailure::PathNotFound) {
            m_verdicts.remove(folder);
            folders.removeAt(i);
            continue;
        }
        ++i;
    }

    if (!newFolders.isEmpty())
        collectSubfolders(newFolders);

    for (const QString& folder : std::as_const(newFolders)) {
        // Every new folder was examined by the recursive call just made; its verdict stands.
        Verdict verdict;
        if (const auto known = m_verdicts.constFind(folder); known != m_verdicts.cend()) {
            verdict = *known;
        } else {
            verdict.exists = isExistingFolder(folder);
            if (verdict.exists)
                step(104, [&] { verdict.enter = attributeTestPasses(folder); });
        }
        if (!verdict.exists)
            continue;
        yield();
        if (verdict.enter)
            step(106, [&] { folders.append(folder); });
    }
    --m_depth;
}
