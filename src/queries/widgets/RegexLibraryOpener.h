#pragma once
// The main window's "Regex Library" button: the first press creates and loads the library window, later
// presses show the same window again with the state it had.

#include "kernel/DataFolders.h"

#include <functional>
#include <memory>
#include <QString>

class ErrorReport;
class RegexLibraryWindow;
class IndexedRowList;
class SettingsStore;

class RegexLibraryOpener {
public:
    RegexLibraryOpener(IndexedRowList& queries, std::function<void()> storeRegexList, std::function<bool()> appClosing,
                       ErrorReport& errors, DataFolders dataFolders);
    // The store is saveRegexListSetting: the whole query list to the setting "ComboReg".
    RegexLibraryOpener(IndexedRowList& queries, SettingsStore& settings, std::function<bool()> appClosing,
                       ErrorReport& errors, DataFolders dataFolders);
    ~RegexLibraryOpener();
    RegexLibraryOpener(const RegexLibraryOpener&) = delete;
    RegexLibraryOpener& operator=(const RegexLibraryOpener&) = delete;

    // "Regex Library".
    void open();
    // The window once created, else null.
    RegexLibraryWindow* window() const { return m_window.get(); }
    // Called once the window has been created and loaded, to add to it.
    void setWindowCreated(std::function<void(RegexLibraryWindow&)> created) { m_windowCreated = std::move(created); }

private:
    IndexedRowList& m_queries;
    std::function<void()> m_storeRegexList;
    std::function<bool()> m_appClosing;
    ErrorReport& m_errors;
    DataFolders m_dataFolders;
    std::function<void(RegexLibraryWindow&)> m_windowCreated;
    std::unique_ptr<RegexLibraryWindow> m_window;
};
