/*
 * Fills the file dialog's setup for Add Files: its title, an all-files filter and an empty file
 * name.
 */
#include "lists/AddFilesDialog.h"

FileDialogSetup addFilesDialogSetup()
{
    FileDialogSetup setup;
    setup.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    setup.filter = QStringLiteral("All Files (*.*)|*.*|");
    setup.initialFileName = QString();
    return setup;
}
