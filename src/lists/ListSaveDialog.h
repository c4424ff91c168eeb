#pragma once
// What the two "Save ... To Text File" buttons share: the save dialog, the overwrite question, the export
// under the busy pointer and the closing "Done.".

#include <QString>

class PointerHost;
class ProgressDisplay;
class IndexedRowList;
struct FileDialogSetup;
struct Services;

// The save dialog as both buttons show it: title "Save", text files or all files, no initial name; with
// dataFiles CSV and JSON Lines are offered too.
FileDialogSetup textFileSaveDialog(bool dataFiles = false);

// Runs the whole button for one list. `handler` names the button in error reports (see kernel/ReportLocations.h).
// A cancelled dialog or an overwrite answered No ends quietly; otherwise the list is written and "Done." is
// shown, only when the write worked (a failed write is reported by the export).
// With dataFiles, a name ending in .csv or .jsonl writes that format (see listFileFormatFor).
void saveListAsTextFile(const IndexedRowList& list, QStringView handler, const Services& services, PointerHost& pointer,
                        ProgressDisplay& progress, bool dataFiles = false);
