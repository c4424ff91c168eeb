/*
 * Runs "Add All Files In Folder" as a chain of numbered steps under the addFolder report location:
 * read and prompt for the extension, store it, read the last folder and ask for one, store it,
 * show the hourglass, gather files with filesUnderFolder, append them and restore the pointer.
 * Each dialog's empty answer ends the import before anything later happens. The two message
 * builders turn the gathered result into the closing boxes, one for an import that added nothing
 * and one for unreadable folders.
 */
#include "filelist/FolderImport.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "filelist/FilesUnderFolder.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"

#include <QLocale>

namespace {
// At most this many folders are named; a tree of thousands of refused folders would not fit a message box.
constexpr qsizetype kFoldersNamed = 20;
} // namespace

QString unreadableFoldersMessage(const QList<UnreadableFolder>& folders)
{
    // Lines are separated by "\r", the break the prompt text below also uses.
    QString text = folders.size() == 1 ? QStringLiteral("This folder could not be read; its files were not added:")
                                       : QStringLiteral("These folders could not be read; their files were not added:");
    // Example: with 25 unreadable folders the first 20 are named, then "and 5 more." follows.
    for (qsizetype i = 0; i < folders.size() && i < kFoldersNamed; ++i)
        text += QStringLiteral("\r") + folders[i].path + QStringLiteral(" (") + folders[i].reason + QLatin1Char(')');
    if (folders.size() > kFoldersNamed)
        text += QStringLiteral("\rand %1 more.").arg(folders.size() - kFoldersNamed);
    return text;
}

QString nothingAddedMessage(const QString& folder, const QString& pattern, qsizetype filesLookedAt)
{
    const QString looked =
        filesLookedAt == 1
            ? QStringLiteral("Looked at 1 file")
            : QStringLiteral("Looked at %1 files").arg(QLocale(QLocale::English).toString(filesLookedAt));
    return QStringLiteral("No files were added.\r\r") + looked + QStringLiteral(" in ") + folder +
           QStringLiteral(" and its sub-folders; none of them is named ") + pattern + QLatin1Char('.');
}

FolderImport::FolderImport(IndexedRowList& fileList, const Services& services, PointerHost& pointer,
                           const DirectoryLister& lister)
    : m_files(fileList)
    , m_services(services)
    , m_pointer(pointer)
    , m_lister(lister)
{
}

void FolderImport::addAllFilesInFolder()
{
    Steps step(m_services.errors, locationText(ReportLocation::addFolder));
    SettingsStore& settings = m_services.settings;

    QString extension;
    // Each step runs its part under its number; the variables start empty, so a step that does not
    // finish leaves them empty.
    step(100, [&] { extension = settings.read(Settings::folderExtension); });
    QString answer;
    step(102, [&] {
        answer =
            m_services.dialogs.prompt(QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all "
                                                     "txt files, doc for all doc files, etc.)"),
                                      extension);
    });
    // A cancelled or blank prompt ends here, before the extension is stored.
    if (answer.isEmpty())
        return;
    // The answer is stored as typed; extensionPattern is applied only when searching and in the
    // message.
    step(104, [&] { settings.store(Settings::folderExtension, answer); });

    QString lastFolder;
    step(106, [&] { lastFolder = settings.read(Settings::lastFolder); });
    QString chosen;
    step(108, [&] { chosen = m_services.dialogs.browseFolder(QStringLiteral("Please select folder:"), lastFolder); });
    if (chosen.isEmpty())
        return;
    // The folder is remembered before the walk, so the next import starts there even if this one
    // finds nothing.
    step(110, [&] { settings.store(Settings::lastFolder, chosen); });
    step(112, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });

    FolderContents found;
    step(114, [&] {
        found = filesUnderFolder(chosen, extensionPattern(answer), m_services.errors, m_services.yield, m_lister);
    });
    // All found files go to the list in a single call after the walk.
    step(116, [&] { m_files.appendMany(found.files); });
    // The pointer is reset before any message box, so no box appears under the hourglass.
    step(118, [&] { m_pointer.setMousePointer(MousePointer::Default); });
    // An import that adds nothing says what it looked at, so that a mistyped extension shows; its gaps are
    // told once, at its end, not one box per folder.
    if (found.files.isEmpty())
        m_services.dialogs.tell(nothingAddedMessage(chosen, extensionPattern(answer), found.filesLookedAt));
    // Both messages can follow one import, when nothing was added and some folders were
    // unreadable.
    if (!found.unreadable.isEmpty())
        m_services.dialogs.tell(unreadableFoldersMessage(found.unreadable));
}
