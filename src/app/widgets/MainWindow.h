#pragma once
// The main window: three lists, the option frame, the progress bar and the push buttons, placed at their
// twip positions at the window's first size; a larger or maximised window gives the lists its extra room. It wires
// widgets to the operations of the other subsystems and implements the window's mouse pointer, which is also its busy
// sign.

#include "app/MainWindowControls.h"
#include "desktop/widgets/ProgramWindow.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Services.h"
#include "rows/RowOptions.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ExcelExport;
class QueryListSave;
class ResultsActions;
class ResultsArrangement;
class ExtractionRun;
class ResultsProgressText;
class FileDrop;
class ReorderDrag;
class FileListActions;
class HelpMessages;
class RegexLibraryOpener;
class TryQueryOpener;
class SampleFiles;
class QueryListActions;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class IndexedRowList;
class IndexedRowListView;

class MainWindow final : public ProgramWindow, public ProgressDisplay {
    Q_OBJECT
public:
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; run once before the window is first shown.
    void startUp();

    // The control of a row of the control table; button() for a push button's row.
    QWidget* control(MainControl control) const;
    QPushButton* button(MainControl control) const;

    // ProgressDisplay: the progress bar.
    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;

    bool appClosing() const { return m_appClosing; }
    IndexedRowList& fileList() const { return *m_files; }
    IndexedRowList& resultsList() const { return *m_results; }
    // The results as one row per file, a column per query (filled by every run).
    IndexedRowList& resultsTable() const { return *m_table; }
    ResultsArrangement& resultsArrangement() const { return *m_arrangement; }
    QueryListActions& queryActions() const { return *m_queryActions; }
    IndexedRowList& queryList() const { return *m_queries; }
    const Services& services() const { return m_services; }
    // The regex library window once "Regex Library" has opened it, else null.
    QWidget* libraryWindow() const;
    // The "Try Query" window once Ctrl+T or a context menu has opened it, else null.
    QWidget* tryQueryWindow() const;
    // Files and folders given on the command line, added as a drop on the file list adds them.
    void addDroppedPaths(const QStringList& paths);
    ExtractionRun& extraction() const { return *m_extraction; }

    // What closing the window does when a long operation is under way: the operation runs in its own loop
    // of event processing, which would carry on to its end before the program could end, so the process
    // ends at once (tests put something of their own here).
    void setEndAtOnce(std::function<void()> endAtOnce) { m_endAtOnce = std::move(endAtOnce); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectActions();
    void onClick(MainControl control, std::function<void()> action);
    void applySkin();
    void prepareToClose();
    void storeKeepDuplicatesOption();
    void storeShowSourceOption();
    void storeReadInsideOption();
    void showHowToStop(bool running);
    QStringList queryTexts() const;

    Services m_services;
    IndexedRowList* m_files = nullptr;
    IndexedRowList* m_results = nullptr;
    IndexedRowList* m_queries = nullptr;
    IndexedRowList* m_table = nullptr;
    std::array<QWidget*, kMainControlCount> m_controls{};
    IndexedRowListView* m_fileView = nullptr;
    IndexedRowListView* m_resultsView = nullptr;
    IndexedRowListView* m_queryView = nullptr;
    QGroupBox* m_optionsFrame = nullptr;
    QCheckBox* m_keepDuplicates = nullptr;
    QCheckBox* m_showSource = nullptr;
    QCheckBox* m_readInside = nullptr;
    QProgressBar* m_progressBar = nullptr;

    std::unique_ptr<FileListActions> m_fileActions;
    std::unique_ptr<QueryListActions> m_queryActions;
    std::unique_ptr<SampleFiles> m_samples;
    std::unique_ptr<HelpMessages> m_help;
    std::unique_ptr<RegexLibraryOpener> m_library;
    std::unique_ptr<ExcelExport> m_excel;
    std::unique_ptr<ResultsActions> m_resultsActions;
    std::unique_ptr<QueryListSave> m_querySave;
    std::unique_ptr<ExtractionRun> m_extraction;
    std::unique_ptr<ResultsArrangement> m_arrangement;
    std::unique_ptr<FileDrop> m_fileDrop;
    std::unique_ptr<ReorderDrag> m_reorderDrag;
    std::unique_ptr<ResultsProgressText> m_progressText;
    std::unique_ptr<TryQueryOpener> m_tryQuery;
    QString m_startCaption; // "Start Extracting" with its mnemonic, while a run shows how to stop it

    bool m_appClosing = false;
    RowOptions m_options; // the two option boxes, as the run reads them
    std::function<void()> m_endAtOnce;
};
