/*
 * Creates the library window on the first open and reuses it afterwards, so its list, selection
 * and description outlast each closing. The two constructors differ only in the store callback:
 * the second builds one that calls saveRegexListSetting with the queries and settings it captures
 * by reference, so both must outlive the opener and its window. open does its work inside one
 * numbered step of a Steps object tied to the error report.
 */
#include "queries/widgets/RegexLibraryOpener.h"
#include "kernel/ReportLocations.h"

#include "kernel/Steps.h"
#include "queries/RegexListStore.h"
#include "queries/widgets/RegexLibraryWindow.h"

RegexLibraryOpener::RegexLibraryOpener(IndexedRowList& queries, std::function<void()> storeRegexList,
                                       std::function<bool()> appClosing, ErrorReport& errors, DataFolders dataFolders)
    : m_queries(queries)
    , m_storeRegexList(std::move(storeRegexList))
    , m_appClosing(std::move(appClosing))
    , m_errors(errors)
    , m_dataFolders(std::move(dataFolders))
{
}

RegexLibraryOpener::RegexLibraryOpener(IndexedRowList& queries, SettingsStore& settings,
                                       std::function<bool()> appClosing, ErrorReport& errors, DataFolders dataFolders)
    : RegexLibraryOpener(
          queries, [&queries, &settings] { saveRegexListSetting(queries, settings); }, std::move(appClosing), errors,
          std::move(dataFolders))
{
}

RegexLibraryOpener::~RegexLibraryOpener() = default;

void RegexLibraryOpener::open()
{
    Steps step(m_errors, locationText(ReportLocation::openRegexLibrary));
    step(100, [&] {
        // m_window stays null until the first open; every later open only shows the same window
        // again.
        if (!m_window) {
            // No owner: the library is a window of its own beside the main window, not modal.
            m_window = std::make_unique<RegexLibraryWindow>(m_queries, m_storeRegexList, m_appClosing, m_errors,
                                                            m_dataFolders);
            m_window->startUp();
            // The callback runs after startUp, so the window it gets already holds its columns and
            // examples; one set after the first open is never called for that window.
            if (m_windowCreated)
                m_windowCreated(*m_window);
        }
        // Showing, raising and activating together also bring to the front a window that is open
        // but covered by the main window.
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
}
