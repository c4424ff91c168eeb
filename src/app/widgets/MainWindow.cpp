/*
 * Builds the main window from the control table, connects every button, list and key to its action
 * object, and restores the stored state at start-up. The constructor creates the controls, makes
 * the lists stretch, connects the actions and sets up keyboard access, in that order. startUp must
 * follow, since it adds the lists' first columns and reads the settings. The results have two
 * lists, m_results and m_table, and the arrangement's showList callback points the view, the
 * results actions, the workbook export and the bar's text at whichever is shown. Closing quits the
 * application and may end the process at once.
 */
#include "app/widgets/MainWindow.h"
#include "kernel/ReportLocations.h"

#include "app/CheckSetting.h"
#include "app/ExtractionRun.h"
#include "app/HelpMessages.h"
#include "app/MainWindowControls.h"
#include "app/ResultsArrangement.h"
#include "app/ResultsProgressText.h"
#include "app/SampleFiles.h"
#include "app/Skin.h"
#include "app/widgets/KeyboardAccess.h"
#include "app/widgets/ResultsMenus.h"
#include "desktop/SettingsStore.h"
#include "desktop/widgets/WindowLayout.h"
#include "filelist/FileDrop.h"
#include "filelist/FileListActions.h"
#include "filelist/FolderImport.h"
#include "filelist/ReorderDrag.h"
#include "filelist/widgets/FileListDragHandler.h"
#include "io/FileExists.h"
#include "io/OutputFile.h"
#include "kernel/AppTitle.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "queries/QueryListActions.h"
#include "queries/QueryListSave.h"
#include "queries/RegexListStore.h"
#include "queries/widgets/RegexLibraryOpener.h"
#include "queries/widgets/RegexLibraryWindow.h"
#include "queries/widgets/TryQueryOpener.h"
#include "queries/widgets/TryQueryWindow.h"
#include "results/ExcelExport.h"
#include "results/ResultsActions.h"
#include "rows/ListTablePrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

MainWindow::MainWindow(Services services, QWidget* parent)
    : ProgramWindow("Form1", QSize(15960, 8160), 9, parent)
    , m_services(std::move(services))
    , m_files(new IndexedRowList(this))
    , m_results(new IndexedRowList(this))
    , m_queries(new IndexedRowList(this))
    , m_table(new IndexedRowList(this))
{
    // The results list looks rows up through its hash index from the start.
    m_results->setIndexed(true);
    // Controls come first, because connectActions, the Tab order and the keys all reach them
    // through m_controls, which createControls fills.
    createControls();
    // The lists take the height a larger window gives: the file and query lists half each, the results all.
    makeStretchable({{0, 7980, {{120, 2055, 0.5}, {4470, 6525, 0.5}}}, {7980, 16000, {{1920, 6525, 1.0}}}});
    connectActions();
    setTabOrderByLayout(*this);
    addMainWindowKeys(*this);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::control(MainControl control) const
{
    // Indexed by the control's enum value, which is the same position its row has in
    // mainWindowControls.
    return m_controls[static_cast<size_t>(control)];
}

QPushButton* MainWindow::button(MainControl control) const
{
    // Null for a control that is not a push button, such as a list, a check box, the frame or the
    // bar.
    return qobject_cast<QPushButton*>(this->control(control));
}

void MainWindow::createControls()
{
    // Created in the table's order; the Tab order follows the layout instead (KeyboardAccess).
    for (const ControlRow& row : mainWindowControls()) {
        // The id is the row's position in the table, so MainControl's order must match the
        // table's.
        const auto id = static_cast<MainControl>(&row - mainWindowControls().data());
        QWidget* created = nullptr;
        switch (id) {
        case MainControl::FileList:
            created = m_fileView = new IndexedRowListView(*m_files, this);
            break;
        case MainControl::ResultsList:
            created = m_resultsView = new IndexedRowListView(*m_results, this);
            break;
        case MainControl::QueryList:
            created = m_queryView = new IndexedRowListView(*m_queries, this);
            break;
        case MainControl::OptionsFrame:
            created = m_optionsFrame = new QGroupBox(this);
            break;
        case MainControl::KeepDuplicates:
            // Parented to the options frame, which holds only when the frame's row comes before
            // the boxes' rows in the table.
            created = m_keepDuplicates = new QCheckBox(m_optionsFrame);
            break;
        case MainControl::ShowSource:
            created = m_showSource = new QCheckBox(m_optionsFrame);
            break;
        case MainControl::ReadInside:
            created = m_readInside = new QCheckBox(this);
            break;
        case MainControl::ProgressBar:
            created = m_progressBar = new QProgressBar(this);
            m_progressBar->setRange(0, 100);
            m_progressBar->setValue(0);
            m_progressBar->setTextVisible(true);
            m_progressBar->setAlignment(Qt::AlignCenter);
            // The bar starts out showing its caption as the format text.
            m_progressBar->setFormat(QString::fromUtf16(row.caption));
            break;
        default:
            // Every other row of the table is a button.
            created = new QPushButton(this);
            break;
        }
        place(*created, row);
        m_controls[static_cast<size_t>(id)] = created;
    }
    setHoverFrame(m_optionsFrame);
    // The results' columns follow their content; the other lists keep the widths they are given.
    m_resultsView->setFitsColumns(true);
    // Moving over the results or query list puts the pointer back to the default.
    for (IndexedRowListView* view : {m_resultsView, m_queryView})
        connect(view, &IndexedRowListView::mouseMovedOver, this, [this] { hover(MousePointer::Default); });
    // Checked keeps every match, duplicates included; the stored "Check1" keeps that meaning (1 keeps them).
    connect(m_keepDuplicates, &QCheckBox::stateChanged, this, &MainWindow::storeKeepDuplicatesOption);
    connect(m_showSource, &QCheckBox::stateChanged, this, &MainWindow::storeShowSourceOption);
    connect(m_readInside, &QCheckBox::stateChanged, this, &MainWindow::storeReadInsideOption);
}

void MainWindow::onClick(MainControl control, std::function<void()> action)
{
    // With the window as context, the connection ends when the window is destroyed.
    connect(button(control), &QPushButton::clicked, this, std::move(action));
}

void MainWindow::connectActions()
{
    Services& s = m_services;

    // The file list.
    m_fileActions = std::make_unique<FileListActions>(*m_files, s.dialogs, s.errors, *this);
    m_fileDrop = std::make_unique<FileDrop>(*m_files, s);
    m_reorderDrag = std::make_unique<ReorderDrag>(*m_files, *this, s.dataFolders);
    new FileListDragHandler(*m_fileView, *m_fileDrop, *m_reorderDrag);
    onClick(MainControl::AddFiles, [this] { m_fileActions->addFiles(); });
    // A FolderImport is made for each click and lives only for that call.
    onClick(MainControl::AddFolder, [this] { FolderImport(*m_files, m_services, *this).addAllFilesInFolder(); });
    onClick(MainControl::ClearFiles, [this] { m_fileActions->clearList(); });
    onClick(MainControl::RemoveFilesContaining, [this] { m_fileActions->removeContaining(); });
    onClick(MainControl::RemoveFilesNotContaining, [this] { m_fileActions->removeNotContaining(); });
    onClick(MainControl::LoadFileLists, [this] { m_fileActions->loadListFiles(); });
    // A double-click on the file list removes the selected row.
    connect(m_fileView, &QAbstractItemView::doubleClicked, this, [this] { m_fileActions->removeSelectedRow(); });
    connect(m_fileView, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_fileActions->keyDown(Qt::Key_Delete); });

    // The query list and the library window.
    m_queryActions = std::make_unique<QueryListActions>(*m_queries, s.dialogs, s.settings, s.errors);
    m_querySave = std::make_unique<QueryListSave>(*m_queries, s, *this, *this);
    m_library = std::make_unique<RegexLibraryOpener>(
        *m_queries, s.settings, [this] { return m_appClosing; }, s.errors, s.dataFolders);
    onClick(MainControl::AddRegexItem, [this] { m_queryActions->addRegexItem(); });
    onClick(MainControl::RemoveRegexItem, [this] { m_queryActions->removeSelectedRegexItem(); });
    onClick(MainControl::ClearRegexItems, [this] { m_queryActions->clearAllItems(); });
    onClick(MainControl::LoadRegexItems, [this] { m_queryActions->loadRegexItems(); });
    onClick(MainControl::SaveRegexItems, [this] { m_querySave->saveRegexItemsToTextFile(); });
    onClick(MainControl::OpenRegexLibrary, [this] { m_library->open(); });
    connect(m_queryView, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_queryActions->keyDown(Qt::Key_Delete, *this); });
    // "Try Query": Ctrl+T, and the context menus of the query list and of the library's examples.
    m_tryQuery = std::make_unique<TryQueryOpener>(*m_files, *m_queries,
                                                  [this] { saveRegexListSetting(*m_queries, m_services.settings); });
    m_tryQuery->addKeysAndMenu(*this, *m_queryView, *m_queries);
    m_tryQuery->setReadInside([this] { return m_readInside->isChecked(); });
    // Each library window, once created, gets the same Try Query keys and menu for its example
    // list.
    m_library->setWindowCreated([this](RegexLibraryWindow& library) {
        m_tryQuery->addKeysAndMenu(library, library.exampleView(), library.exampleList());
    });

    // The run: files are read and searched ahead on worker threads, as the command line does. A second
    // press of "Start Extracting", or Escape, stops it.
    m_extraction = std::make_unique<ExtractionRun>(*m_files, *m_queries, *m_results, m_options, s.dialogs, s.errors,
                                                   *this, *this, s.yield);
    m_extraction->setThreads(ExtractionEngine::defaultThreads());
    // While a run is going, the Start button becomes the stop button (see showHowToStop).
    m_extraction->setRunningChanged([this](bool running) { showHowToStop(running); });
    button(MainControl::StartExtracting)->setToolTip(QString::fromUtf16(kStartRunHover));
    // The bar's text at rest tells the truth about the results list.
    m_progressText = std::make_unique<ResultsProgressText>(*m_results, [this](const QString& text) {
        QString format = text; // "%" would otherwise be read as a placeholder
        // QProgressBar reads %p, %v and %m in its format. Doubling every '%' makes a text such as
        // "50%" show as written.
        m_progressBar->setFormat(format.replace(QLatin1Char('%'), QStringLiteral("%%")));
        // The empty text also sets the value to 0, so the bar shows nothing.
        if (text.isEmpty())
            m_progressBar->setValue(0);
    });
    m_extraction->setGroupReadingEngine(makeGroupReadingRegexEngine);
    onClick(MainControl::StartExtracting, [this] { m_extraction->start(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_extraction->stop(); });
    // Flushes the C streams and ends the process at once with status 0, running no destructors or
    // exit handlers. closeEvent calls it only while a long operation runs.
    m_endAtOnce = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };

    // The results list.
    m_resultsActions = std::make_unique<ResultsActions>(*m_results, s, *this, *this);
    m_excel = std::make_unique<ExcelExport>(*m_results, s, s.spreadsheet, *this, QString(), this);
    // The results come in two arrangements; the actions work on the one shown, "Clear List" clears both.
    m_arrangement = std::make_unique<ResultsArrangement>(*m_results, *m_table, *m_extraction, s.settings);
    m_arrangement->setShowList([this](IndexedRowList& shown) {
        // All four follow the same list, so what is shown is what the actions, the workbook and
        // the bar's count work on.
        m_resultsView->setList(shown);
        // The per-file arrangement is the one whose list is m_table, and the caption names the
        // shown one.
        m_resultsActions->setList(shown, &shown == m_table,
                                  &shown == m_table ? QStringLiteral("One Row Per File")
                                                    : QStringLiteral("One Row Per Match"));
        m_excel->setList(shown);
        m_progressText->setList(shown);
    });
    m_resultsActions->setClearAll([this] { m_arrangement->clearAll(); });
    // A sort of millions of rows takes a moment: the pointer and the bar say so before it starts.
    m_arrangement->setShowBusy([this](bool busy) {
        setMousePointer(busy ? MousePointer::Hourglass : MousePointer::Default);
        // After the sort the idle text is given, which ResultsProgressText turns into the row
        // count once the list has had rows.
        setProgressText(busy ? QStringLiteral("Sorting\u2026") : QStringLiteral("Progress Bar"));
        if (busy)
            m_progressBar->repaint();
    });
    // The menus ask for the current query texts each time, and those texts name the group columns.
    attachResultsMenus(*m_resultsView, *m_arrangement, [this] { return queryTexts(); });
    attachQueryListMenu(*m_queryView, *m_queryActions);
    onClick(MainControl::ClearResults, [this] { m_resultsActions->clearList(); });
    onClick(MainControl::RemoveResultsContaining, [this] { m_resultsActions->removeResultsContaining(); });
    onClick(MainControl::RemoveResultsNotContaining, [this] { m_resultsActions->removeResultsNotContaining(); });
    onClick(MainControl::SaveResults, [this] { m_resultsActions->saveResultsAsTextFile(); });
    onClick(MainControl::CopyResults, [this] { m_resultsActions->copyResultsToClipboard(); });
    onClick(MainControl::ExportToSpreadsheet, [this] { m_excel->exportToSpreadsheet(); });
    connect(m_resultsView, &QAbstractItemView::doubleClicked, this, [this] { m_resultsActions->removeSelectedRow(); });
    connect(m_resultsView, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_resultsActions->keyDown(Qt::Key_Delete); });

    // Samples and help.
    m_samples = std::make_unique<SampleFiles>(s);
    m_help = std::make_unique<HelpMessages>(s);
    onClick(MainControl::LoadSamples, [this] { m_samples->loadSamples(*m_files, *m_queries); });
    onClick(MainControl::GeneralHelp, [this] { m_help->showGeneralHelp(); });
    onClick(MainControl::RegexHelp, [this] { m_help->showRegexHelp(); });
}

void MainWindow::startUp()
{
    // Each numbered step reports its own failure under the start-up location. The lines outside
    // step calls run outside it.
    Steps step(m_services.errors, locationText(ReportLocation::startUp));
    // A skin that cannot be read is reported as step 100, and start-up goes on.
    step(100, [&] { applySkin(); });
    m_appClosing = false;
    step(104, [&] { loadCustomPointer(m_services.dataFolders); });
    step(106, [&] { m_samples->storeSampleListWhenEmpty(); });
    // Title and icon are set outside the steps, and deriveApplicationTitle then runs as its own
    // step.
    setWindowTitle(QString::fromUtf16(kProductName));
    setWindowIcon(QIcon(QStringLiteral(":/quarrow.png")));
    step(112, [&] { deriveApplicationTitle(); });
    // The lists get their first columns here, which the arrangement's restore at the end expects.
    m_files->addColumn(QStringLiteral("File(s)"));
    m_files->setColumnWidthTwips(0, 6700);
    m_files->setColumnHoldsPaths(0, true);
    m_results->addColumn(QStringLiteral("Results"));
    m_results->setColumnWidthTwips(0, 7300);
    // Not blocked: when the stored value checks the box, stateChanged runs storeShowSourceOption,
    // which sets m_options and stores the value again.
    step(118, [&] { m_showSource->setChecked(readCheckSetting(m_services.settings, Settings::showSource)); });
    step(120, [&] { m_keepDuplicates->setChecked(readCheckSetting(m_services.settings, Settings::keepDuplicates)); });
    step(122, [&] {
        // Shown as stored, which is not a change to store again.
        const QSignalBlocker quiet(m_readInside);
        // The signal is blocked, so the run is told the option directly on the next line.
        m_readInside->setChecked(readCheckSetting(m_services.settings, Settings::readInside));
        m_extraction->setReadInside(m_readInside->isChecked());
    });
    m_queries->addColumn(QStringLiteral("Regex Queries To Execute"));
    m_queries->setShowsFirstSubItem(true); // a query's template, so the list shows which have one
    m_queries->setColumnWidthTwips(0, 7300);
    // The queries are restored before the arrangement, whose group columns are taken from
    // queryTexts.
    step(124, [&] { m_queryActions->restoreRegexList(); });
    m_table->addColumn(ListTablePrinter::pathHeading());
    m_table->setColumnHoldsPaths(0, true);
    m_table->setColumnWidthTwips(0, 4300);
    step(126, [&] { m_arrangement->restore(queryTexts()); });
}

void MainWindow::applySkin()
{
    const std::optional<QString> skinFile = findSkinFile(m_services.dataFolders);
    if (!skinFile)
        return;
    // The button-face colour is painted before the style sheet is read. A sheet that fails to read
    // throws after the paint.
    paintButtonFace({this, m_optionsFrame, m_keepDuplicates, m_showSource, m_readInside});
    setStyleSheet(readSkinStyleSheet(*skinFile));
}

QStringList MainWindow::queryTexts() const
{
    QStringList queries;
    // Row texts come in list order, and an empty list gives none.
    for (int row = 0; row < m_queries->count(); ++row)
        queries << m_queries->text(row);
    return queries;
}

QWidget* MainWindow::libraryWindow() const
{
    return m_library->window();
}

QWidget* MainWindow::tryQueryWindow() const
{
    return m_tryQuery->window();
}

void MainWindow::addDroppedPaths(const QStringList& paths)
{
    // Paths dropped on the window go through the same FileDrop as drops on the file list.
    m_fileDrop->dropPaths(paths);
}

void MainWindow::setProgressValue(int value)
{
    m_progressBar->setValue(value);
}

void MainWindow::setProgressText(const QString& text)
{
    // Every text goes through ResultsProgressText, which may replace the idle text with the row
    // count.
    m_progressText->setText(text);
}

void MainWindow::showHowToStop(bool running)
{
    QPushButton* start = button(MainControl::StartExtracting);
    if (running) {
        // The caption is kept with its mnemonic and put back when the run ends.
        m_startCaption = start->text();
        start->setText(QString::fromUtf16(kStopRunCaption));
        start->setToolTip(QString::fromUtf16(kStopRunHover));
    } else {
        start->setText(m_startCaption);
        start->setToolTip(QString::fromUtf16(kStartRunHover));
    }
}

namespace {
// The option boxes' change handlers carry no error report; a store that fails is only logged, since an
// exception must not cross the event loop.
void storeOption(SettingsStore& settings, const Setting& setting, bool checked)
{
    try {
        // checkStateToSetting turns the box's state into the stored form.
        settings.store(setting, checkStateToSetting(checked));
    } catch (const std::exception& error) {
        // The failure is only logged: the box keeps its new state even though the store failed.
        qWarning("%s", error.what());
    }
}
} // namespace

void MainWindow::storeKeepDuplicatesOption()
{
    // The window's m_options follows the box, and the setting keeps it for the next start.
    m_options.keepDuplicates = m_keepDuplicates->isChecked();
    storeOption(m_services.settings, Settings::keepDuplicates, m_keepDuplicates->isChecked());
}

void MainWindow::storeShowSourceOption()
{
    m_options.withFileName = m_showSource->isChecked();
    storeOption(m_services.settings, Settings::showSource, m_showSource->isChecked());
}

void MainWindow::storeReadInsideOption()
{
    // Reading inside is not part of m_options, so the run is told directly.
    m_extraction->setReadInside(m_readInside->isChecked());
    storeOption(m_services.settings, Settings::readInside, m_readInside->isChecked());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every long operation shows the hourglass while it runs.
    const bool longOperation = isBusy();
    prepareToClose();
    event->accept();
    // Closing the main window ends the whole program, hidden windows included. Every setting was stored
    // when it changed and every file is written through a temporary one, so nothing is lost.
    QCoreApplication::quit();
    // A save cut short leaves no part file behind.
    if (longOperation)
        OutputFile::removeOwnPartFiles();
    // With a long operation running, the process ends here without returning to it.
    if (longOperation && m_endAtOnce)
        m_endAtOnce();
}

void MainWindow::prepareToClose()
{
    Steps step(m_services.errors, locationText(ReportLocation::closeWindow));
    // Set first, so callbacks that ask whether the window is closing see true while the events are
    // processed next.
    step(100, [&] { m_appClosing = true; });
    step(102, [&] {
        // Pending events are handled twice over before the close goes on.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
}
