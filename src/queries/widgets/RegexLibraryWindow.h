#pragma once
// The library window: eight example queries with their descriptions, two buttons that copy them to the main
// window's query list, and Exit. It is no child of the main window and not modal; closing it only hides it,
// with its state, until the main window has begun to close. The logic lives in RegexLibrary.

#include "desktop/widgets/ProgramWindow.h"
#include "kernel/DataFolders.h"
#include "queries/RegexLibrary.h"

#include <functional>
#include <memory>
#include <optional>

class ErrorReport;
class QGroupBox;
class QLabel;
class IndexedRowList;
class IndexedRowListView;

class RegexLibraryWindow final : public ProgramWindow {
    Q_OBJECT
public:
    // storeRegexList writes the query list to the settings; appClosing tells whether the main window closes.
    RegexLibraryWindow(IndexedRowList& queries, std::function<void()> storeRegexList, std::function<bool()> appClosing,
                       ErrorReport& errors, DataFolders dataFolders, QWidget* parent = nullptr);
    ~RegexLibraryWindow() override;

    // Runs once, when the window is first created.
    void startUp();

    RegexLibrary& library() const { return *m_library; }
    IndexedRowList& exampleList() const { return *m_libraryList; }
    IndexedRowListView& exampleView() const { return *m_exampleView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showDescription();
    // Exit.
    void exitWindow();
    // True when the close request may go through.
    bool prepareToClose();

    IndexedRowList* m_libraryList;
    std::unique_ptr<RegexLibrary> m_library;
    std::function<bool()> m_appClosing;
    ErrorReport& m_errors;
    DataFolders m_dataFolders;

    IndexedRowListView* m_exampleView = nullptr;

    QWidget* m_listViewport = nullptr; // kept: the filter must not ask a view being destroyed
    QGroupBox* m_descriptionFrame = nullptr;
    QLabel* m_description = nullptr;
};
