#include "filelist/FolderWalk.h"

#include "filelist/FolderTests.h"
#include "kernel/ReportLocations.h"
#include "kernel/Steps.h"
#include "lists/CleanPath.h"

#include <cerrno>
#include <deque>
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

// Examines the folder (throws when it cannot); a link to a folder met in the walk is never entered, one given is, as
// the user named it. A folder that passes is entered by this path alone: reached again, by another path or a
// repeated entry, it fails.
bool FolderWalk::attributeTestPasses(const QString& folder, bool given)
{
    const PathFacts facts = examinePath(folder);
    if (!given && !isRootFolder(folder) && facts.isLinkToFolder)
        return false;
    if (m_entered.contains(facts.identity))
        return false;
    m_entered.insert(facts.identity);
    return true;
}

void FolderWalk::walk(const QStringList& folders, const std::function<void(const QString& folder)>& visit)
{
    walkFolders(
        folders, [&visit](const QString& folder, const FolderListing&, const EntryKinds&) { visit(folder); }, false);
}

void FolderWalk::walkWithFiles(const QStringList& folders, const FilesVisit& visit)
{
    walkFolders(folders, visit, true);
}

void FolderWalk::walkFolders(const QStringList& folders, const FilesVisit& visit, bool withFiles)
{
    m_entered.clear();
    m_unreadable.clear();
    Steps step(m_errors, ReportLocation::folderWalkText.toString());
    const auto yield = [this] {
        if (m_yield)
            m_yield();
    };

    // First in, first out: each level of the tree after the one before, each folder's children in its order.
    std::deque<QString> queue(folders.cbegin(), folders.cend());
    qsizetype givenLeft = folders.size();
    FolderListing files;
    EntryKinds kinds;
    // A given folder that is not entered still gives its files, listed on their own.
    const auto visitUnentered = [&](const QString& folder) {
        files = {};
        kinds.clear();
        if (withFiles)
            files = m_lister.filesAndKinds(folder, kinds);
        visit(folder, files, kinds);
    };
    while (!queue.empty()) {
        const QString folder = std::move(queue.front());
        queue.pop_front();
        const bool given = givenLeft > 0;
        if (given)
            --givenLeft;
        // A folder whose path is too long for the system cannot be opened by it: a gap in the walk, told as one.
        if (!given && tooLong(folder)) {
            m_unreadable.append({cleanPath(folder.chopped(1)), qt_error_string(ENAMETOOLONG)});
            continue;
        }
        if (!isExistingFolder(folder) || tooLong(folder)) {
            if (given)
                visitUnentered(folder);
            continue;
        }
        yield();
        // When the attributes cannot be read the listing is still tried; it drops a folder that is gone.
        bool enter = true;
        step(100, [&] { enter = attributeTestPasses(folder, given); });
        if (!enter) {
            if (given)
                visitUnentered(folder);
            continue;
        }
        FolderListing listing;
        files = {};
        kinds.clear();
        step(102, [&] {
            listing = withFiles ? m_lister.subFoldersAndFiles(folder, files, kinds) : m_lister.subFolders(folder);
        });
        for (const QString& name : std::as_const(listing.names)) {
            yield();
            if (tooLong(name) || name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            QString found = folder + name + QLatin1Char('/');
            if (!m_enters || m_enters(found))
                queue.push_back(std::move(found));
        }
        // A folder that is gone is no gap; one that cannot be read is, and is told.
        if (listing.failure == ListingFailure::AccessDenied || listing.failure == ListingFailure::Other)
            m_unreadable.append({cleanPath(folder.chopped(1)), reasonOf(listing)});
        if (listing.failure == ListingFailure::AccessDenied || listing.failure == ListingFailure::PathNotFound)
            continue;
        visit(folder, files, kinds);
    }
}

void FolderWalk::collectSubfolders(QStringList& folders)
{
    QStringList walked;
    walk(folders, [&walked](const QString& folder) { walked.append(folder); });
    folders = std::move(walked);
}
