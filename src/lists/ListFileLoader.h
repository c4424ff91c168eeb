#pragma once
// Loading list files into a list: the file list's "Load List Of Files From Text File" and the query list's
// "Load Regex Items From Text File" both show the format hint, the "Add Files" dialog, and append the lines
// of each chosen file.

#include <QString>

class Dialogs;
class IndexedRowList;
class Steps;

// Appends the lines of the list file at path to list, by the rules of readListFileLines. A missing file
// gives the "File not found" message and no rows. Failures to open or read throw PlatformError to the
// caller's step; the rows read before the failure stay in the list.
void loadListFromTextFile(IndexedRowList& list, const QString& path, Dialogs& dialogs);

// The hint, the open dialog and loadListFromTextFile for each chosen file in the dialog's order; each file
// is its own step of the caller's operation, so a failing file is reported and the next one is taken.
void loadChosenListFiles(IndexedRowList& list, Dialogs& dialogs, Steps& step);

// The format hint shown before the dialog; the lone carriage returns separate its lines.
QString listFileHint();
