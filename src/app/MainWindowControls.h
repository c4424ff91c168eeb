#pragma once
// The main window's controls as laid out, in the order the window creates them. The window builds itself
// from this table and keeps its controls by these names; its test reads the same table.

#include "desktop/ControlRow.h"

#include <span>

enum class MainControl {
    FileList,
    ReadInside,
    OptionsFrame,
    KeepDuplicates,
    ShowSource,
    ResultsList,
    SaveResults,
    ExportToSpreadsheet,
    ClearResults,
    CopyResults,
    AddFiles,
    AddFolder,
    RemoveFilesContaining,
    RemoveFilesNotContaining,
    ClearFiles,
    RemoveResultsContaining,
    RemoveResultsNotContaining,
    LoadFileLists,
    ProgressBar,
    GeneralHelp,
    LoadSamples,
    AddRegexItem,
    RemoveRegexItem,
    ClearRegexItems,
    StartExtracting,
    LoadRegexItems,
    OpenRegexLibrary,
    RegexHelp,
    SaveRegexItems,
    QueryList,
};

inline constexpr int kMainControlCount = static_cast<int>(MainControl::QueryList) + 1;

// Every row, indexed by MainControl.
std::span<const ControlRow> mainWindowControls();
const ControlRow& mainWindowControl(MainControl control);
