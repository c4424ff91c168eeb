/*
 * Implements the input file list's buttons and keys. Each action makes a Steps object tied to its
 * own report location and runs its dialog, pointer and list calls through it as numbered steps.
 * removeSelectedRow and clearList do nothing while the busy pointer shows, and keyDown only routes
 * Delete to removeSelectedRow.
 */
#include "filelist/FileListActions.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "kernel/MousePointer.h"
#include "kernel/Steps.h"
#include "lists/AddFilesDialog.h"
#include "lists/CleanPath.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFileLoader.h"
#include "lists/ListFilters.h"

#include <QtCore/qnamespace.h>

FileListActions::FileListActions(IndexedRowList& files, Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer)
    : m_files(files)
    , m_dialogs(dialogs)
    , m_errors(errors)
    , m_pointer(pointer)
{
}

void FileListActions::addFiles()
{
    Steps step(m_errors, locationText(ReportLocation::addFiles));
    QStringList chosen;
    step(100, [this, &chosen] { chosen = m_dialogs.openFiles(addFilesDialogSetup()); });
    // A cancelled dialog gives an empty list, and the list is left unchanged.
    if (chosen.isEmpty())
        return;
    // One file is listed exactly as the dialog gave it; several are cleaned like paths built from the
    // folder and each name. Neither is checked for existence or for being listed already.
    if (chosen.size() == 1) {
        step(102, [this, &chosen] { m_files.append(chosen.front()); });
        return;
    }
    // std::as_const keeps the range loop from detaching the shared QStringList.
    for (const QString& path : std::as_const(chosen))
        step(104, [this, &path] { m_files.append(cleanPath(path)); });
}

void FileListActions::clearList()
{
    if (m_pointer.isBusy())
        return;
    Steps step(m_errors, locationText(ReportLocation::clearFiles));
    step(100, [this] { m_files.clear(); });
}

void FileListActions::removeSelectedRow()
{
    // A long operation may be walking the list while it yields; it must not lose rows under it.
    if (m_pointer.isBusy() || m_files.count() == 0)
        return;
    m_files.removeAt(m_files.selectedRow());
}

void FileListActions::keyDown(int key)
{
    if (key == Qt::Key_Delete)
        removeSelectedRow();
}

void FileListActions::removeContaining()
{
    filter(true);
}

void FileListActions::removeNotContaining()
{
    filter(false);
}

void FileListActions::filter(bool containing)
{
    Steps step(m_errors, locationText(containing ? ReportLocation::removeFilesContaining
                                                 : ReportLocation::removeFilesNotContaining));
    QString text;
    step(100, [this, &text, containing] {
        text = m_dialogs.prompt(containing ? QStringLiteral("Remove entries containing: ")
                                           : QStringLiteral("Remove entries not containing: "));
    });
    // An empty answer, whether cancelled or blank, returns before the hourglass is set, so the
    // pointer and the list stay as they were.
    if (text.isEmpty())
        return;
    // Steps 102 and 106 put the hourglass around the filtering in step 104 and then set the
    // pointer back to the default.
    step(102, [this] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    step(104, [this, &text, containing] {
        if (containing)
            removeRowsContaining(m_files, text);
        else
            removeRowsNotContaining(m_files, text);
    });
    step(106, [this] { m_pointer.setMousePointer(MousePointer::Default); });
}

void FileListActions::loadListFiles()
{
    Steps step(m_errors, locationText(ReportLocation::loadFileLists));
    // The loader is given this action's Steps object, so the steps it runs are numbered under the
    // loadFileLists location.
    loadChosenListFiles(m_files, m_dialogs, step);
}
