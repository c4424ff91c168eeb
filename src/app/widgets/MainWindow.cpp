#include "app/widgets/MainWindow.h"
#include "kernel/ReportLocations.h"

#include "app/CheckSetting.h"
#include "app/HelpMessages.h"
#include "app/SampleFiles.h"
#include "app/Skin.h"
#include "app/widgets/KeyboardAccess.h"
#include "extract/ExtractionRun.h"
#include "filelist/FileDrop.h"
#include "filelist/FileListActions.h"
#include "filelist/FolderImport.h"
#include "filelist/ReorderDrag.h"
#include "filelist/widgets/FileListDragHandler.h"
#include "kernel/AppTitle.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "platform/FileExists.h"
#include "platform/SettingsStore.h"
#include "platform/widgets/WindowLayout.h"
#include "queries/QueryListActions.h"
#include "queries/QueryListSave.h"
#include "queries/widgets/RegexLibraryOpener.h"
#include "queries/widgets/RegexLibraryWindow.h"
#include "results/ExcelExport.h"
#include "results/ResultsActions.h"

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
#include <QThread>

namespace {
const QString kHoverFiles = QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                           "right and out of window to reveal full names.");
const QString kHoverLists =
    QStringLiteral("Double-click item to remove it. Move | line to right and out of window to reveal full names.");
} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_files(new IndexedRowList(this))
    , m_results(new IndexedRowList(this))
    , m_queries(new IndexedRowList(this))
{
    setObjectName(QStringLiteral("Form1"));
    m_results->setIndexed(true);
    setFont(arialBold(9));
    setFixedSize(twips(15960), twips(8160));
    setMouseTracking(true);
    createControls();
    connectActions();
    setTabOrderByLayout(*this);
    addMainWindowKeys(*this);
}

MainWindow::~MainWindow() = default;

QPushButton* MainWindow::addButton(const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(arialBold(11.25));
    button->setGeometry(twips(left), twips(top), twips(width), twips(height));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    return button;
}

void MainWindow::createControls()
{
    // Created in the window's own order; the Tab order follows the layout instead (KeyboardAccess).
    m_listView1 = new IndexedRowListView(*m_files, this);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setGeometry(twips(120), twips(120), twips(7800), twips(2235));
    m_listView1->setToolTip(kHoverFiles);

    m_frame2 = new QGroupBox(QStringLiteral("Extraction Options"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(twips(8040), twips(30), twips(7800), twips(750));
    m_frame2->setMouseTracking(true);
    m_frame2->installEventFilter(this);

    // Checked keeps every match, duplicates included; the stored "Check1" keeps that meaning (1 keeps them).
    m_check1 = new QCheckBox(QStringLiteral("Keep duplicate results"), m_frame2);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(twips(4920), twips(300), twips(2535), twips(255));
    m_check14 = new QCheckBox(QStringLiteral("Show source filename next to extracted text"), m_frame2);
    m_check14->setObjectName(QStringLiteral("Check14"));
    m_check14->setGeometry(twips(240), twips(300), twips(4335), twips(255));
    connect(m_check1, &QCheckBox::stateChanged, this, &MainWindow::storeKeepDuplicatesOption);
    connect(m_check14, &QCheckBox::stateChanged, this, &MainWindow::storeShowSourceOption);

    m_listView2 = new IndexedRowListView(*m_results, this);
    m_listView2->setObjectName(QStringLiteral("ListView2"));
    m_listView2->setGeometry(twips(8040), twips(1920), twips(7800), twips(4605));
    m_listView2->setToolTip(kHoverLists);
    connect(m_listView2, &IndexedRowListView::mouseMovedOver, this, [this] { hover(MousePointer::Default); });

    addButton("PushButton6", QStringLiteral("Save Results As Text File"), 8040, 6615, 3840, 405);
    addButton("PushButton12", QStringLiteral("Save Results As Excel File"), 12000, 6615, 3840, 405);
    addButton("PushButton9", QStringLiteral("Clear List"), 12000, 7125, 3840, 405);
    addButton("PushButton18", QStringLiteral("Copy Results To Clipboard"), 8040, 7125, 3840, 405);
    addButton("PushButton1", QStringLiteral("Add Files"), 120, 2450, 3840, 405);
    addButton("PushButton5", QStringLiteral("Add All Files In Folder"), 4080, 2450, 3840, 405);
    addButton("PushButton3", QStringLiteral("Remove Filenames Containing X"), 120, 3470, 3840, 405);
    addButton("PushButton11", QStringLiteral("Remove Filenames Not Cont. X"), 4080, 3470, 3840, 405);
    addButton("PushButton14", QStringLiteral("Clear List"), 4080, 2960, 3840, 405);
    addButton("PushButton19", QStringLiteral("Remove Results Containing X"), 8040, 7635, 3840, 405);
    addButton("PushButton20", QStringLiteral("Remove Results Not Containing X"), 12000, 7635, 3840, 405);
    addButton("PushButton21", QStringLiteral("Load List Of Files From Text File"), 120, 2960, 3840, 405);

    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setGeometry(twips(8040), twips(1420), twips(7800), twips(405));
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(true);
    m_progressBar1->setAlignment(Qt::AlignCenter);
    m_progressBar1->setFormat(QStringLiteral("Progress Bar"));

    addButton("PushButton22", QStringLiteral("Help"), 120, 3980, 3840, 405);
    addButton("PushButton23", QStringLiteral("Load Sample/Example Files"), 4080, 3980, 3840, 405);
    addButton("PushButton2", QStringLiteral("Add Regex Item"), 120, 6615, 3840, 405);
    addButton("PushButton4", QStringLiteral("Remove Selected Regex Item"), 4080, 6615, 3840, 405);
    addButton("PushButton7", QStringLiteral("Clear All Items"), 120, 7125, 1920, 405);
    addButton("PushButton8", QStringLiteral("Start Extracting"), 8040, 900, 7800, 405);
    addButton("PushButton10", QStringLiteral("Load Regex Items From Text File"), 120, 7635, 3840, 405);
    addButton("PushButton13", QStringLiteral("Regex Library"), 4080, 7125, 3840, 405);
    addButton("PushButton15", QStringLiteral("Help"), 2160, 7125, 1800, 405);
    addButton("PushButton16", QStringLiteral("Save Regex Items To Text File"), 4080, 7635, 3840, 405);

    m_listView3 = new IndexedRowListView(*m_queries, this);
    m_listView3->setObjectName(QStringLiteral("ListView3"));
    m_listView3->setGeometry(twips(120), twips(4470), twips(7800), twips(2055));
    m_listView3->setToolTip(kHoverLists);
    connect(m_listView3, &IndexedRowListView::mouseMovedOver, this, [this] { hover(MousePointer::Default); });
}

void MainWindow::onClick(const char* buttonName, std::function<void()> action)
{
    auto* button = findChild<QPushButton*>(QString::fromLatin1(buttonName));
    Q_ASSERT(button);
    connect(button, &QPushButton::clicked, this, std::move(action));
}

void MainWindow::connectActions()
{
    Services& s = m_services;

    // The file list.
    m_fileActions = std::make_unique<FileListActions>(*m_files, s.dialogs, s.errors, *this);
    m_fileDrop = std::make_unique<FileDrop>(*m_files, s.errors, s.yield);
    m_reorderDrag = std::make_unique<ReorderDrag>(*m_files, *this, s.dataFolders);
    new FileListDragHandler(*m_listView1, *m_fileDrop, *m_reorderDrag);
    onClick("PushButton1", [this] { m_fileActions->addFiles(); });
    onClick("PushButton5", [this] { FolderImport(*m_files, m_services, *this).addAllFilesInFolder(); });
    onClick("PushButton14", [this] { m_fileActions->clearList(); });
    onClick("PushButton3", [this] { m_fileActions->removeContaining(); });
    onClick("PushButton11", [this] { m_fileActions->removeNotContaining(); });
    onClick("PushButton21", [this] { m_fileActions->loadListFiles(); });
    connect(m_listView1, &QAbstractItemView::doubleClicked, this, [this] { m_fileActions->removeSelectedRow(); });
    connect(m_listView1, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_fileActions->keyDown(Qt::Key_Delete); });

    // The query list and the library window.
    m_queryActions = std::make_unique<QueryListActions>(*m_queries, s.dialogs, s.settings, s.errors);
    m_querySave = std::make_unique<QueryListSave>(*m_queries, s, *this, *this);
    m_library = std::make_unique<RegexLibraryOpener>(
        *m_queries, s.settings, [this] { return m_appClosing; }, s.errors, s.dataFolders);
    onClick("PushButton2", [this] { m_queryActions->addRegexItem(); });
    onClick("PushButton4", [this] { m_queryActions->removeSelectedRegexItem(); });
    onClick("PushButton7", [this] { m_queryActions->clearAllItems(); });
    onClick("PushButton10", [this] { m_queryActions->loadRegexItems(); });
    onClick("PushButton16", [this] { m_querySave->saveRegexItemsToTextFile(); });
    onClick("PushButton13", [this] { m_library->open(); });
    connect(m_listView3, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_queryActions->keyDown(Qt::Key_Delete, *this); });

    // The run: files are read and searched ahead on worker threads, as the command line does. A second
    // press of "Start Extracting", or Escape, stops it.
    m_extraction = std::make_unique<ExtractionRun>(*m_files, *m_queries, *m_results, m_options, s.dialogs, s.errors,
                                                   *this, *this, s.yield);
    m_extraction->setThreads(std::clamp(QThread::idealThreadCount(), 1, 8));
    onClick("PushButton8", [this] { m_extraction->start(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_extraction->stop(); });
    m_endAtOnce = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };

    // The results list.
    m_resultsActions = std::make_unique<ResultsActions>(*m_results, s, *this, *this);
    m_excel = std::make_unique<ExcelExport>(*m_results, s, s.spreadsheet, *this, QString(), this);
    onClick("PushButton9", [this] { m_resultsActions->clearList(); });
    onClick("PushButton19", [this] { m_resultsActions->removeResultsContaining(); });
    onClick("PushButton20", [this] { m_resultsActions->removeResultsNotContaining(); });
    onClick("PushButton6", [this] { m_resultsActions->saveResultsAsTextFile(); });
    onClick("PushButton18", [this] { m_resultsActions->copyResultsToClipboard(); });
    onClick("PushButton12", [this] { m_excel->exportToSpreadsheet(); });
    connect(m_listView2, &QAbstractItemView::doubleClicked, this, [this] { m_resultsActions->removeSelectedRow(); });
    connect(m_listView2, &IndexedRowListView::deleteKeyPressed, this,
            [this] { m_resultsActions->keyDown(Qt::Key_Delete); });

    // Samples and help.
    m_samples = std::make_unique<SampleFiles>(s);
    m_help = std::make_unique<HelpMessages>(s);
    onClick("PushButton23", [this] { m_samples->loadSamples(*m_files, *m_queries); });
    onClick("PushButton22", [this] { m_help->showGeneralHelp(); });
    onClick("PushButton15", [this] { m_help->showRegexHelp(); });
}

void MainWindow::startUp()
{
    Steps step(m_services.errors, locationText(ReportLocation::startUp));
    step(100, [&] { applySkin(); });
    step(102, [&] { m_appClosing = false; });
    step(104, [&] { m_windowPointer.loadCustomPointer(m_services.dataFolders); });
    step(106, [&] { m_samples->storeSampleListWhenEmpty(); });
    step(108, [&] { setWindowTitle(QString::fromUtf16(kProductName)); });
    step(110, [&] { setWindowIcon(QIcon(QStringLiteral(":/quarrow.png"))); });
    step(112, [&] { deriveApplicationTitle(); });
    step(114, [&] {
        m_files->addColumn(QStringLiteral("File(s)"));
        m_files->setColumnWidthTwips(0, 6700);
    });
    step(116, [&] {
        m_results->addColumn(QStringLiteral("Results"));
        m_results->setColumnWidthTwips(0, 7300);
    });
    step(118, [&] {
        m_check14->setChecked(
            checkStateFromSetting(m_services.settings.read(QStringLiteral("Check14"), QStringLiteral("0"))));
    });
    step(120, [&] {
        m_check1->setChecked(
            checkStateFromSetting(m_services.settings.read(QStringLiteral("Check1"), QStringLiteral("0"))));
    });
    step(122, [&] {
        m_queries->addColumn(QStringLiteral("Regex Queries To Execute"));
        m_queries->setColumnWidthTwips(0, 7300);
    });
    step(124, [&] { m_queryActions->restoreRegexList(); });
}

void MainWindow::applySkin()
{
    const std::optional<QString> skinFile = findSkinFile(m_services.dataFolders);
    if (!skinFile)
        return;
    const QColor buttonFace = palette().color(QPalette::Button);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, buttonFace);
    setPalette(windowPalette);
    for (QWidget* child :
         {static_cast<QWidget*>(m_frame2), static_cast<QWidget*>(m_check1), static_cast<QWidget*>(m_check14)}) {
        QPalette childPalette = child->palette();
        childPalette.setColor(QPalette::Window, buttonFace);
        child->setPalette(childPalette);
        child->setAutoFillBackground(true);
    }
    setStyleSheet(readSkinStyleSheet(*skinFile));
}

QWidget* MainWindow::libraryWindow() const
{
    return m_library->window();
}

void MainWindow::addDroppedPaths(const QStringList& paths)
{
    m_fileDrop->dropPaths(paths);
}

void MainWindow::setProgressValue(int value)
{
    m_progressBar1->setValue(value);
}

void MainWindow::setProgressText(const QString& text)
{
    // The bar shows the text as given; "%" would otherwise be read as a placeholder.
    QString format = text;
    m_progressBar1->setFormat(format.replace(QLatin1Char('%'), QStringLiteral("%%")));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    m_windowPointer.followHover(watched, event, m_frame2);
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    hover(MousePointer::Default);
    QWidget::mouseMoveEvent(event);
}

namespace {
// The option boxes' change handlers carry no error report; a store that fails is only logged, since an
// exception must not cross the event loop.
void storeOption(SettingsStore& settings, const QString& name, bool checked)
{
    try {
        settings.store(name, checkStateToSetting(checked));
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}
} // namespace

void MainWindow::storeKeepDuplicatesOption()
{
    m_options.keepDuplicates = m_check1->isChecked();
    storeOption(m_services.settings, QStringLiteral("Check1"), m_check1->isChecked());
}

void MainWindow::storeShowSourceOption()
{
    m_options.withFileName = m_check14->isChecked();
    storeOption(m_services.settings, QStringLiteral("Check14"), m_check14->isChecked());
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
    if (longOperation && m_endAtOnce)
        m_endAtOnce();
}

void MainWindow::prepareToClose()
{
    Steps step(m_services.errors, locationText(ReportLocation::closeWindow));
    step(100, [&] { m_appClosing = true; });
    step(102, [&] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
}
