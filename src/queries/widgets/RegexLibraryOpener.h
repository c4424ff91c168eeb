#pragma once
// The main window's "Regex Library" button: the first press creates and loads the library window, later
// presses show the same window again with the state it had.

#include "kernel/DataFolders.h"

#include <functional>
#include <memory>
#include <QString>

class ErrorReport;
class Form2;
class ReportList;
class SettingsStore;

class RegexLibraryOpener {
public:
    RegexLibraryOpener(ReportList& queries, std::function<void()> storeRegexList, std::function<bool()> appClosing,
                       ErrorReport& errors, DataFolders dataFolders);
    // The store is StoreRegexList: the whole query list to the setting "ComboReg".
    RegexLibraryOpener(ReportList& queries, SettingsStore& settings, std::function<bool()> appClosing,
                       ErrorReport& errors, DataFolders dataFolders);
    ~RegexLibraryOpener();
    RegexLibraryOpener(const RegexLibraryOpener&) = delete;
    RegexLibraryOpener& operator=(const RegexLibraryOpener&) = delete;

    // "Regex Library".
    void PushButton13_Click();
    // The window once created, else null.
    Form2* window() const { return m_window.get(); }

private:
    ReportList& m_queries;
    std::function<void()> m_storeRegexList;
    std::function<bool()> m_appClosing;
    ErrorReport& m_errors;
    DataFolders m_dataFolders;
    std::unique_ptr<Form2> m_window;
};
