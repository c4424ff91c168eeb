/*
 * Runs a "Save ... To Text File" button as a chain of numbered steps: pick a name, confirm any
 * overwrite, show the hourglass, write the list, restore the pointer, then say "Done.". Each step
 * goes through Steps under the button's handler name, and the code goes on after it returns, so
 * the pointer step runs even when the write step failed.
 */
#include "lists/ListSaveDialog.h"

#include "desktop/Dialogs.h"
#include "io/FileExists.h"
#include "kernel/MousePointer.h"
#include "kernel/Services.h"
#include "kernel/Steps.h"
#include "lists/ListTextExport.h"

FileDialogSetup textFileSaveDialog(bool dataFiles)
{
    FileDialogSetup setup;
    setup.title = QStringLiteral("Save");
    // Descriptions and patterns alternate, separated by "|", with a closing "|".
    setup.filter = dataFiles ? QStringLiteral("Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|JSON Lines Files "
                                              "(*.jsonl)|*.jsonl|All Files (*.*)|*.*|")
                             : QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    return setup;
}

void saveListAsTextFile(const IndexedRowList& list, QStringView handler, const Services& services, PointerHost& pointer,
                        ProgressDisplay& progress, bool dataFiles)
{
    Steps step(services.errors, locationText(handler));
    QString fileName;
    // An empty name is a cancelled dialog.
    step(100, [&] { fileName = services.dialogs.saveFile(textFileSaveDialog(dataFiles)); });
    if (fileName.isEmpty())
        return;
    // A question that could not be asked is no Yes: the older file is kept.
    bool writeIt = false;
    step(102, [&] {
        writeIt = !fileExists(fileName) || services.dialogs.ask(QStringLiteral("Are you sure you wish to overwrite ") +
                                                                    fileName + QStringLiteral(" ?"),
                                                                MessageIcon::None);
    });
    if (!writeIt)
        return;
    step(104, [&] { pointer.setMousePointer(MousePointer::Hourglass); });
    bool written = false;
    step(106, [&] {
        // Without dataFiles the extension is ignored: "out.csv" is still written as padded
        // columns.
        const ListFileFormat format = dataFiles ? listFileFormatFor(fileName) : ListFileFormat::PaddedColumns;
        written = writeListFile(list, fileName, format, &progress, services.yield, services.errors);
    });
    step(108, [&] { pointer.setMousePointer(MousePointer::Default); });
    // A failed write has been reported by the export; "Done." would tell the opposite.
    if (written)
        step(110, [&] { services.dialogs.tell(QStringLiteral("Done.")); });
}
