#include "queries/widgets/RegexLibraryWindow.h"
#include "kernel/ReportLocations.h"

#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "platform/FileExists.h"
#include "platform/widgets/WindowLayout.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

RegexLibraryWindow::RegexLibraryWindow(IndexedRowList& queries, std::function<void()> storeRegexList,
                                       std::function<bool()> appClosing, ErrorReport& errors, DataFolders dataFolders,
                                       QWidget* parent)
    : QWidget(parent)
    , m_libraryList(new IndexedRowList(this))
    , m_library(std::make_unique<RegexLibrary>(*m_libraryList, queries, errors, std::move(storeRegexList)))
    , m_appClosing(std::move(appClosing))
    , m_errors(errors)
    , m_dataFolders(std::move(dataFolders))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Load Sample/Example Regex Items"));
    setFont(arialBold(9));
    setFixedSize(twips(8040), twips(5130));
    setMouseTracking(true);
    createControls();
}

RegexLibraryWindow::~RegexLibraryWindow() = default;

void RegexLibraryWindow::createControls()
{
    // Created in tab order.
    m_listView1 = new IndexedRowListView(*m_libraryList, this);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setAccessibleName(QStringLiteral("Regex library"));
    m_listView1->setAccessibleDescription(
        QStringLiteral("Example regular expressions; a click shows the description of one below."));
    m_listView1->setGeometry(twips(120), twips(120), twips(7800), twips(3165));
    m_listViewport = m_listView1->viewport();
    m_listViewport->installEventFilter(this);
    connect(m_listView1, &IndexedRowListView::mouseMovedOver, this, [this] { hover(MousePointer::Default); });

    const auto addButton = [this](const char* name, const QString& caption, int left, int top, int width) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(arialBold(11.25));
        button->setGeometry(twips(left), twips(top), twips(width), twips(405));
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    QPushButton* addSelected = addButton("PushButton1", QStringLiteral("Add Selected Regex Item"), 120, 4170, 3840);
    QPushButton* addAll = addButton("PushButton3", QStringLiteral("Add All Regex Items"), 4080, 4170, 3840);
    QPushButton* exit = addButton("PushButton2", QStringLiteral("Exit"), 120, 4680, 7800);
    connect(addSelected, &QPushButton::clicked, this, [this] { m_library->addSelectedExample(); });
    connect(addAll, &QPushButton::clicked, this, [this] { m_library->addAllExamples(); });
    connect(exit, &QPushButton::clicked, this, &RegexLibraryWindow::exitWindow);

    m_frame1 = new QGroupBox(QStringLiteral("Description Of Selected Option"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twips(120), twips(3330), twips(7800), twips(735));
    m_frame1->setMouseTracking(true);
    m_frame1->installEventFilter(this);

    m_label1 = new QLabel(m_library->description(), m_frame1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twips(240), twips(300), twips(7410), twips(270));
}

void RegexLibraryWindow::startUp()
{
    Steps step(m_errors, locationText(ReportLocation::libraryStartUp));
    step(100, [&] { applyButtonFace(); });
    step(102, [&] { setWindowIcon(QIcon(QStringLiteral(":/quarrow.png"))); });
    step(104, [&] { m_windowPointer.loadCustomPointer(m_dataFolders); });
    step(106, [&] { m_library->addColumns(); });
    step(108, [&] { m_library->loadSampleQueries(); });
    step(110, [&] {
        // The white of a light theme's text fields, with their text colour, so a dark theme keeps the
        // description readable.
        m_label1->setBackgroundRole(QPalette::Base);
        m_label1->setForegroundRole(QPalette::Text);
        m_label1->setAutoFillBackground(true);
    });
    step(112, [&] {
        m_library->showFirstDescription();
        showDescription();
    });
}

void RegexLibraryWindow::applyButtonFace()
{
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_frame1), static_cast<QWidget*>(m_label1)}) {
        QPalette face = widget->palette();
        face.setColor(QPalette::Window, buttonFace);
        widget->setPalette(face);
        widget->setAutoFillBackground(true);
    }
}

void RegexLibraryWindow::showDescription()
{
    m_label1->setText(m_library->description());
}

bool RegexLibraryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listViewport) {
        // Only a mouse click shows a description; moving the selection with the keys does not.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_library->showClickedDescription();
            showDescription();
        }
    } else {
        m_windowPointer.followHover(watched, event, m_frame1);
    }
    return QWidget::eventFilter(watched, event);
}

void RegexLibraryWindow::mouseMoveEvent(QMouseEvent* event)
{
    hover(MousePointer::Default);
    QWidget::mouseMoveEvent(event);
}

void RegexLibraryWindow::exitWindow()
{
    Steps step(m_errors, locationText(ReportLocation::libraryExit));
    step(100, [&] { close(); });
}

void RegexLibraryWindow::closeEvent(QCloseEvent* event)
{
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
