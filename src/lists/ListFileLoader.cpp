#include "lists/ListFileLoader.h"

#include "desktop/Dialogs.h"
#include "io/FileExists.h"
#include "kernel/Steps.h"
#include "lists/AddFilesDialog.h"
#include "lists/CleanPath.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFile.h"

namespace {
// Rows go into the list in blocks: one view update per block instead of one per row.
constexpr qsizetype kBatchRows = 4096;
} // namespace

QString listFileHint()
{
    return QStringLiteral("File should look like:\r/home/user/1.txt\r/home/user/2.txt\retc.");
}

void loadListFromTextFile(IndexedRowList& list, const QString& path, Dialogs& dialogs)
{
    if (!fileExists(path)) {
        dialogs.tell(QStringLiteral("File not found"));
        return;
    }
    QStringList batch;
    const auto flush = [&list, &batch] {
        if (batch.isEmpty())
            return;
        list.appendMany(batch);
        batch.clear();
    };
    try {
        readListFileLines(path, [&batch, &flush](const QString& line) {
            batch.append(line);
            if (batch.size() >= kBatchRows)
                flush();
        });
    } catch (...) {
        flush(); // the rows read before the failure stay
        throw;
    }
    flush();
}

void loadChosenListFiles(IndexedRowList& list, Dialogs& dialogs, Steps& step)
{
    step(100, [&dialogs] { dialogs.tell(listFileHint()); });
    QStringList chosen;
    step(102, [&dialogs, &chosen] { chosen = dialogs.openFiles(addFilesDialogSetup()); });
    if (chosen.isEmpty())
        return;
    // The dialog gives full paths; one is taken as it is, several are cleaned as paths built from the
    // folder and each name.
    if (chosen.size() == 1) {
        step(104, [&] { loadListFromTextFile(list, chosen.front(), dialogs); });
        return;
    }
    for (const QString& path : std::as_const(chosen))
        step(106, [&] { loadListFromTextFile(list, cleanPath(path), dialogs); });
}
