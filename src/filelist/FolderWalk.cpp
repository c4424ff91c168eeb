#include "filelist/FolderWalk.h"

#include "filelist/FolderTests.h"
#include "kernel/ReportLocations.h"
#include "kernel/Steps.h"

#include <utility>

namespace {
constexpr quint32 kHiddenSystemFolder = FileAttribute::Hidden | FileAttribute::System | FileAttribute::Directory;
constexpr quint32 kHiddenSystemLink = kHiddenSystemFolder | FileAttribute::ReparsePoint;

bool tooLong(const QString& path)
{
    return encodedLength(path) >= pathLimitBytes();
}
} // namespace

FolderWalk::FolderWalk(ErrorReport& errors, YieldFunction yield, const DirectoryLister& lister)
    : m_errors(errors)
    , m_yield(std::move(yield))
    , m_lister(lister)
{
}

// Reads the folder's attributes (throws when it cannot). A folder that passes is entered by this path
// alone: reached again, by another path or a repeated entry, it fails.
bool FolderWalk::attributeTestPasses(const QString& folder)
{
    const PathAttributes read = readPathAttributes(folder);
    if (!isRootFolder(folder) && (read.attributes == kHiddenSystemFolder || read.attributes == kHiddenSystemLink))
        return false;
    if (m_entered.contains(read.identity))
        return false;
    m_entered.insert(read.identity);
    return true;
}

void FolderWalk::collectSubfolders(QStringList& folders)
{
    if (m_depth == 0) {
        m_verdicts.clear();
        m_entered.clear();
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
            if (tooLong(name) || hasRefusedChar(name) || name.contains(QLatin1Char('?')) ||
                name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            newFolders.append(folder + name + QLatin1Char('/'));
        }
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
