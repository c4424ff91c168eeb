#include "queries/widgets/RegexLibraryOpener.h"

#include "kernel/Steps.h"
#include "queries/RegexListStore.h"
#include "queries/widgets/Form2.h"

RegexLibraryOpener::RegexLibraryOpener(ReportList& queries, std::function<void()> storeRegexList,
                                       std::function<bool()> appClosing, ErrorReport& errors, DataFolders dataFolders)
    : m_queries(queries)
    , m_storeRegexList(std::move(storeRegexList))
    , m_appClosing(std::move(appClosing))
    , m_errors(errors)
    , m_dataFolders(std::move(dataFolders))
{
}

RegexLibraryOpener::RegexLibraryOpener(ReportList& queries, SettingsStore& settings, std::function<bool()> appClosing,
                                       ErrorReport& errors, DataFolders dataFolders)
    : RegexLibraryOpener(
          queries, [&queries, &settings] { StoreRegexList(queries, settings); }, std::move(appClosing), errors,
          std::move(dataFolders))
{
}

RegexLibraryOpener::~RegexLibraryOpener() = default;

void RegexLibraryOpener::PushButton13_Click()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton13_Click")));
    step(100, [&] {
        if (!m_window) {
            // No owner: the library is a window of its own beside the main window, not modal.
            m_window = std::make_unique<Form2>(m_queries, m_storeRegexList, m_appClosing, m_errors, m_dataFolders);
            m_window->Form_Load();
        }
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
}
