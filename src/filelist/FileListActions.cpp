#include "filelist/FileListActions.h"

#include "kernel/MousePointer.h"
#include "kernel/Steps.h"
#include "lists/AddFilesDialog.h"
#include "lists/CleanPath.h"
#include "lists/ListFileLoader.h"
#include "lists/ListFilters.h"
#include "lists/ReportList.h"
#include "platform/Dialogs.h"

#include <QtCore/qnamespace.h>

FileListActions::FileListActions(ReportList& files, Dialogs& dialogs, ErrorReport& errors, PointerHost& pointer)
    : m_files(files)
    , m_dialogs(dialogs)
    , m_errors(errors)
    , m_pointer(pointer)
{
}

void FileListActions::addFiles()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton1_Click")));
    QStringList chosen;
    step(100, [this, &chosen] { chosen = m_dialogs.openFiles(addFilesDialogSetup()); });
    if (chosen.isEmpty())
        return;
    // One file is listed exactly as the dialog gave it; several are cleaned like paths built from the
    // folder and each name. Neither is checked for existence or for being listed already.
    if (chosen.size() == 1) {
        step(102, [this, &chosen] { m_files.append(chosen.front()); });
        return;
    }
    for (const QString& path : std::as_const(chosen))
        step(104, [this, &path] { m_files.append(CleanPath(path)); });
}

void FileListActions::clearList()
{
    if (m_pointer.isBusy())
        return;
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton14_Click")));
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
    Steps step(m_errors, locationText(containing ? QStringLiteral("Form1.PushButton3_Click")
                                                 : QStringLiteral("Form1.PushButton11_Click")));
    QString text;
    step(100, [this, &text, containing] {
        text = m_dialogs.prompt(containing ? QStringLiteral("Remove entries containing: ")
                                           : QStringLiteral("Remove entries not containing: "));
    });
    if (text.isEmpty())
        return;
    step(102, [this] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    step(104, [this, &text, containing] {
        if (containing)
            RemoveItemsContaining(m_files, text);
        else
            RemoveItemsNotContaining(m_files, text);
    });
    step(106, [this] { m_pointer.setMousePointer(MousePointer::Default); });
}

void FileListActions::loadListFiles()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton21_Click")));
    loadChosenListFiles(m_files, m_dialogs, step);
}
