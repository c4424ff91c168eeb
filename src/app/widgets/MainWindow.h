#pragma once
// The main window: three lists, the option frame, the progress bar and the push buttons, placed as
// fixed twip positions. It wires widgets to the operations of the other subsystems and implements the
// window's mouse pointer, which is also its busy sign.

#include "extract/ExtractionEngine.h"
#include "kernel/MousePointer.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Services.h"
#include "platform/widgets/WindowPointer.h"

#include <functional>
#include <memory>
#include <optional>
#include <QWidget>

class ExcelExport;
class QueryListSave;
class ResultsActions;
class ExtractionRun;
class FileDrop;
class ReorderDrag;
class FileListActions;
class HelpMessages;
class RegexLibraryOpener;
class SampleFiles;
class QueryListActions;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class IndexedRowList;
class IndexedRowListView;

class MainWindow final : public QWidget, public PointerHost, public ProgressDisplay {
    Q_OBJECT
public:
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; run once before the window is first shown.
    void startUp();

    // PointerHost
    MousePointer mousePointer() const override { return m_windowPointer.pointer(); }
    void setMousePointer(MousePointer pointer) override { m_windowPointer.setPointer(pointer); }

    // ProgressDisplay: the progress bar ProgressBar1.
    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;

    bool appClosing() const { return m_appClosing; }
    IndexedRowList& fileList() const { return *m_files; }
    IndexedRowList& resultsList() const { return *m_results; }
    IndexedRowList& queryList() const { return *m_queries; }
    const Services& services() const { return m_services; }
    // The regex library window once "Regex Library" has opened it, else null.
    QWidget* libraryWindow() const;
    // Files and folders given on the command line, added as a drop on the file list adds them.
    void addDroppedPaths(const QStringList& paths);
    ExtractionRun& extraction() const { return *m_extraction; }

    // What closing the window does when a long operation is under way: the operation runs in its own loop
    // of event processing, which would carry on to its end before the program could end, so the process
    // ends at once (tests put something of their own here).
    void setEndAtOnce(std::function<void()> endAtOnce) { m_endAtOnce = std::move(endAtOnce); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createControls();
    void connectActions();
    void onClick(const char* buttonName, std::function<void()> action);
    QPushButton* addButton(const char* name, const QString& caption, int left, int top, int width, int height);
    void applySkin();
    void prepareToClose();
    void storeKeepDuplicatesOption();
    void storeShowSourceOption();

    Services m_services;
    IndexedRowList* m_files = nullptr;
    IndexedRowList* m_results = nullptr;
    IndexedRowList* m_queries = nullptr;
    IndexedRowListView* m_listView1 = nullptr;
    IndexedRowListView* m_listView2 = nullptr;
    IndexedRowListView* m_listView3 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check14 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;

    std::unique_ptr<FileListActions> m_fileActions;
    std::unique_ptr<QueryListActions> m_queryActions;
    std::unique_ptr<SampleFiles> m_samples;
    std::unique_ptr<HelpMessages> m_help;
    std::unique_ptr<RegexLibraryOpener> m_library;
    std::unique_ptr<ExcelExport> m_excel;
    std::unique_ptr<ResultsActions> m_resultsActions;
    std::unique_ptr<QueryListSave> m_querySave;
    std::unique_ptr<ExtractionRun> m_extraction;
    std::unique_ptr<FileDrop> m_fileDrop;
    std::unique_ptr<ReorderDrag> m_reorderDrag;

    WindowPointer m_windowPointer{*this};
    bool m_appClosing = false;
    ExtractionOptions m_options; // the two option boxes, as the run reads them
    std::function<void()> m_endAtOnce;
};
