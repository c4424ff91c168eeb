#pragma once
// The outside things an operation may use, chosen once in main and handed down through constructors.

#include "kernel/DataFolders.h"
#include "kernel/Yield.h"

#include <QString>

class Clipboard;
class Dialogs;
class ErrorReport;
class SettingsStore;
class Shell;
class SpreadsheetApp;

struct Services {
    Dialogs& dialogs;
    SettingsStore& settings;
    Clipboard& clipboard;
    Shell& shell;
    SpreadsheetApp& spreadsheet;
    ErrorReport& errors;
    DataFolders dataFolders; // where the skin, the pointer files and the sample folder are looked for
    YieldFunction yield;
};
