#pragma once
// Where an error report says an operation failed: "<form>.<handler>" as users have always seen it in
// reports and quote it to support. Every location text of the program is in this one table, so that the
// texts never drift while the code that raises them is renamed or moved. Pass one to locationText().

#include <QStringView>

namespace ReportLocation {

// Main window.
inline constexpr QStringView startUp = u"Form1.Form_Load";
inline constexpr QStringView closeWindow = u"Form1.Form_QueryUnload";
inline constexpr QStringView addFiles = u"Form1.PushButton1_Click";
inline constexpr QStringView addFolder = u"Form1.PushButton5_Click";
inline constexpr QStringView clearFiles = u"Form1.PushButton14_Click";
inline constexpr QStringView removeFilesContaining = u"Form1.PushButton3_Click";
inline constexpr QStringView removeFilesNotContaining = u"Form1.PushButton11_Click";
inline constexpr QStringView loadFileLists = u"Form1.PushButton21_Click";
inline constexpr QStringView addRegexItem = u"Form1.PushButton2_Click";
inline constexpr QStringView removeRegexItem = u"Form1.PushButton4_Click";
inline constexpr QStringView clearRegexItems = u"Form1.PushButton7_Click";
inline constexpr QStringView loadRegexItems = u"Form1.PushButton10_Click";
inline constexpr QStringView saveRegexItems = u"Form1.PushButton16_Click";
inline constexpr QStringView openRegexLibrary = u"Form1.PushButton13_Click";
inline constexpr QStringView startExtracting = u"Form1.PushButton8_Click";
inline constexpr QStringView clearResults = u"Form1.PushButton9_Click";
inline constexpr QStringView removeResultsContaining = u"Form1.PushButton19_Click";
inline constexpr QStringView removeResultsNotContaining = u"Form1.PushButton20_Click";
inline constexpr QStringView saveResults = u"Form1.PushButton6_Click";
inline constexpr QStringView copyResults = u"Form1.PushButton18_Click";
inline constexpr QStringView exportToSpreadsheet = u"Form1.PushButton12_Click";
inline constexpr QStringView showGeneralHelp = u"Form1.PushButton22_Click";
inline constexpr QStringView showRegexHelp = u"Form1.PushButton15_Click";
inline constexpr QStringView loadSamples = u"Form1.PushButton23_Click";
// Added later, named in the same manner.
inline constexpr QStringView setResultTemplate = u"Form1.ResultTemplate_Click";
inline constexpr QStringView arrangeResults = u"Form1.ResultsArrangement_Click";

// Regex library window.
inline constexpr QStringView libraryStartUp = u"Form2.Form_Load";
inline constexpr QStringView libraryClose = u"Form2.Form_QueryUnload";
inline constexpr QStringView libraryAddSelected = u"Form2.PushButton1_Click";
inline constexpr QStringView libraryAddAll = u"Form2.PushButton3_Click";
inline constexpr QStringView libraryExit = u"Form2.PushButton2_Click";

// Shared routines.
inline constexpr QStringView readFile = u"Main.ReadFileToStringFSO";
inline constexpr QStringView writePaddedColumns = u"Main.SaveListviewProperlySpaced";

// The folder walk reports under its own module, with the whole text given here.
inline constexpr QStringView folderWalkText = u"in Brisbow2021/08/31.AddFolder.GetSubDirectories2016 ";

} // namespace ReportLocation
