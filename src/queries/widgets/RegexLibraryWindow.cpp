/*
 * Builds the library window's controls in the constructor, and loads them in startUp, which the
 * opener calls once, right after construction: pointer, columns, sample queries, then the first
 * description. The buttons hand their work to the RegexLibrary object, which shares m_libraryList
 * with the view and holds the description text; the window copies that text into its label after
 * each call that may change it. Clicks in the list's viewport reach eventFilter, which updates the
 * description. Every close request goes through closeEvent, which only hides the window until
 * appClosing reports that the main window is closing.
 */
#include "queries/widgets/RegexLibraryWindow.h"
#include "kernel/ReportLocations.h"

#include "io/FileExists.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "queries/LibraryWindowControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

RegexLibraryWindow::RegexLibraryWindow(IndexedRowList& queries, std::function<void()> storeRegexList,
                                       std::function<bool()> appClosing, ErrorReport& errors, DataFolders dataFolders,
                                       QWidget* parent)
    : ProgramWindow("Form2", QSize(8040, 5130), 9, parent)
    , m_libraryList(new IndexedRowList(this))
    , m_library(std::make_unique<RegexLibrary>(*m_libraryList, queries, errors, std::move(storeRegexList)))
    , m_appClosing(std::move(appClosing))
    , m_errors(errors)
    , m_dataFolders(std::move(dataFolders))
{
    setWindowTitle(QStringLiteral("Load Sample/Example Regex Items"));
    createControls();
}

RegexLibraryWindow::~RegexLibraryWindow() = default;

void RegexLibraryWindow::createControls()
{
    // Escape closes the window as its close box does: hidden, its state kept for the next opening.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // close() goes through closeEvent, so Escape follows the same hide-or-close rule as the close
    // box and Exit.
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    // Created in tab order.
    const auto row = [](LibraryControl control) { return libraryWindowControl(control); };
    m_exampleView = new IndexedRowListView(*m_libraryList, this);
    place(*m_exampleView, row(LibraryControl::ExampleList));
    m_exampleView->setAccessibleName(QString::fromUtf16(row(LibraryControl::ExampleList).caption));
    m_exampleView->setAccessibleDescription(QString::fromUtf16(row(LibraryControl::ExampleList).description));
    // The viewport pointer is compared in eventFilter instead of asking m_exampleView for it each
    // time.
    m_listViewport = m_exampleView->viewport();
    m_listViewport->installEventFilter(this);
    connect(m_exampleView, &IndexedRowListView::mouseMovedOver, this, [this] { hover(MousePointer::Default); });

    connect(createButton(row(LibraryControl::AddSelected)), &QPushButton::clicked, this,
            [this] { m_library->addSelectedExample(); });
    connect(createButton(row(LibraryControl::AddAll)), &QPushButton::clicked, this,
            [this] { m_library->addAllExamples(); });
    connect(createButton(row(LibraryControl::Exit)), &QPushButton::clicked, this, &RegexLibraryWindow::exitWindow);

    m_descriptionFrame = new QGroupBox(this);
    place(*m_descriptionFrame, row(LibraryControl::DescriptionFrame));
    setHoverFrame(m_descriptionFrame);

    m_description = new QLabel(m_descriptionFrame);
    place(*m_description, row(LibraryControl::Description));
    // At this point no examples are loaded yet; startUp sets the label again once the first
    // description is chosen.
    m_description->setText(m_library->description());
}

void RegexLibraryWindow::startUp()
{
    Steps step(m_errors, locationText(ReportLocation::libraryStartUp));
    paintButtonFace({this, m_descriptionFrame, m_description});
    setWindowIcon(QIcon(QStringLiteral(":/quarrow.png")));
    // The steps run in this order, each under its own number, so a failure is reported with the
    // number of the step that failed.
    step(104, [&] { loadCustomPointer(m_dataFolders); });
    step(106, [&] { m_library->addColumns(); });
    step(108, [&] { m_library->loadSampleQueries(); });
    // The white of a light theme's text fields, with their text colour, so a dark theme keeps the
    // description readable.
    m_description->setBackgroundRole(QPalette::Base);
    m_description->setForegroundRole(QPalette::Text);
    m_description->setAutoFillBackground(true);
    step(112, [&] {
        // The library picks the first example's description first; the label then copies it.
        m_library->showFirstDescription();
        showDescription();
    });
}

void RegexLibraryWindow::showDescription()
{
    m_description->setText(m_library->description());
}

bool RegexLibraryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a mouse click shows a description; moving the selection with the keys does not.
    if (watched == m_listViewport) {
        // The release comes after the press that selected the row, so the description shown is
        // that of the row just clicked.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_library->showClickedDescription();
            showDescription();
        }
        // The event is handed on, not consumed, so the view still handles the click as usual.
        return QWidget::eventFilter(watched, event);
    }
    return ProgramWindow::eventFilter(watched, event);
}

void RegexLibraryWindow::exitWindow()
{
    Steps step(m_errors, locationText(ReportLocation::libraryExit));
    // close() rather than hide(), so Exit takes the same path through closeEvent as the close box.
    step(100, [&] { close(); });
}

void RegexLibraryWindow::closeEvent(QCloseEvent* event)
{
    // Accepted only when the main window is closing; otherwise the close is refused and the window
    // hidden, keeping the object and its state.
    if (prepareToClose()) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

bool RegexLibraryWindow::prepareToClose()
{
    bool mayClose = true;
    Steps step(m_errors, locationText(ReportLocation::libraryClose));
    // Until the main window closes, the window keeps its list, selection and description for the next opening.
    step(100, [&] { mayClose = m_appClosing(); });
    return mayClose;
}
