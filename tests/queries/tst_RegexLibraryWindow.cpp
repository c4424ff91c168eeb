// The library window as the user meets it: its layout, the first opening through the "Regex Library" button,
// the description following mouse clicks only, the add buttons, hiding instead of closing while the program
// runs, showing again with the same state, closing for good once the main window closes, and the pointer.

#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "queries/LibraryWindowControls.h"
#include "queries/widgets/RegexLibraryOpener.h"
#include "queries/widgets/RegexLibraryWindow.h"
#include "support/Fakes.h"
#include "support/ListRows.h"

#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
QRect twipRect(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
} // namespace

// Tests the library window through its opener: each test gets a fresh opener over an empty query
// list, a temporary app folder and a closing flag that it can set to steer how the window closes.
class TestRegexLibraryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstPressCreatesAWindowOfItsOwn();
    void controlsStandWhereTheTablePutsThem();
    void theDescriptionColumnIsNotSeen();
    void aMouseClickShowsTheDescriptionButKeysDoNot();
    void addButtonsAppendToTheQueryListAndStore();
    void closingHidesAndTheNextPressShowsTheSameState();
    void exitHidesToo();
    void escapeHidesToo();
    void closesForGoodOnceTheMainWindowCloses();
    void buttonsShowTheHandAndTheSurfaceTheArrowUnlessBusy();
    void aBrokenPointerFileIsReportedAndTheWindowStillLoads();
    void addingStoresTheWholeQueryListAsComboReg();
    void aDarkThemeGivesNoLightLabel();

private:
    RegexLibraryWindow* open();
    void clickRow(int row);

    // The query list the add buttons append to; init empties it before each test.
    IndexedRowList m_queries;
    // Collects every error the opener or window reports, so tests can assert on how many there
    // were and where they came from.
    RecordingErrorReport m_errors;
    // One entry per store callback, each holding the whole query list joined with the separator,
    // so tests can count stores and check their text.
    QStringList m_stores;
    // Returned by the closing predicate handed to the opener; while it is false, closing the
    // window only hides it.
    bool m_appClosing = false;
    // A fresh temporary folder passed as the app folder, where the window looks for HAND-M.CUR; it
    // is empty unless a test writes that file.
    std::unique_ptr<QTemporaryDir> m_appFolder;
    std::unique_ptr<RegexLibraryOpener> m_opener;
};

void TestRegexLibraryWindow::init()
{
    m_queries.clear();
    m_errors.reports.clear();
    m_stores.clear();
    m_appClosing = false;
    m_appFolder = std::make_unique<QTemporaryDir>();
    // The folder must exist before this line because its path is passed here; the lambdas capture
    // this, so they read the fields as they are at call time.
    m_opener = std::make_unique<RegexLibraryOpener>(
        m_queries, [this] { m_stores << rowTexts(m_queries).join(QStringLiteral("!!!GRAVO!!!")); },
        [this] { return m_appClosing; }, m_errors, m_appFolder->path());
}

void TestRegexLibraryWindow::cleanup()
{
    // Dropping the opener means the next init builds a new one, so the first test can find no
    // window before the first open.
    m_opener.reset();
}

RegexLibraryWindow* TestRegexLibraryWindow::open()
{
    m_opener->open();
    RegexLibraryWindow* window = m_opener->window();
    // Exposure is only awaited when open produced a window; a failed wait logs a warning and
    // leaves the verdict to the test's own checks.
    if (window && !QTest::qWaitForWindowExposed(window))
        qWarning("The library window was not exposed");
    return window;
}

void TestRegexLibraryWindow::clickRow(int row)
{
    // The description follows mouse clicks only, so rows are picked by a real left click at the
    // centre of the row's visual rectangle in the viewport.
    auto* view = m_opener->window()->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

void TestRegexLibraryWindow::firstPressCreatesAWindowOfItsOwn()
{
    QVERIFY(!m_opener->window());
    RegexLibraryWindow* window = open();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(window->windowTitle(), QStringLiteral("Load Sample/Example Regex Items"));
    // 8040 and 5130 twips at 15 twips a pixel give 536 by 342 pixels.
    QCOMPARE(window->size(), QSize(8040 / 15, 5130 / 15));
    // The library always holds eight examples; the add tests below depend on that count.
    QCOMPARE(window->library().library().count(), 8);
    // At first opening, before any click, the label shows the first example's description.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Extract first word from each sentence"));
    QVERIFY(m_errors.reports.isEmpty());
}

void TestRegexLibraryWindow::controlsStandWhereTheTablePutsThem()
{
    RegexLibraryWindow* window = open();
    // Each table row must name exactly one child, at its converted geometry; buttons must also
    // match the caption in 11.25 point bold, and frames must match the title.
    for (const ControlRow& row : libraryWindowControls()) {
        const QList<QWidget*> found = window->findChildren<QWidget*>(QString::fromLatin1(row.objectName));
        QCOMPARE(found.size(), 1);
        QWidget* control = found.front();
        const QRect at = row.twips;
        QCOMPARE(control->geometry(), twipRect(at.x(), at.y(), at.width(), at.height()));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), QString::fromUtf16(row.caption));
            QCOMPARE(button->font().pointSizeF(), 11.25);
            QVERIFY(button->font().bold());
        }
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            QCOMPARE(frame->title(), QString::fromUtf16(row.caption));
    }
    // Where users know them to be.
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("PushButton2"))->geometry(),
             twipRect(120, 4680, 7800, 405));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->parentWidget()->objectName(),
             QStringLiteral("Frame1"));
}

void TestRegexLibraryWindow::theDescriptionColumnIsNotSeen()
{
    RegexLibraryWindow* window = open();
    auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
    // 7300 / 15 truncates to 486; column 1, the description, has zero width, so it is present but
    // not visible.
    QCOMPARE(view->header()->sectionSize(0), 7300 / 15);
    QCOMPARE(view->header()->sectionSize(1), 0);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Sample/Example Regex Items"));
}

void TestRegexLibraryWindow::aMouseClickShowsTheDescriptionButKeysDoNot()
{
    RegexLibraryWindow* window = open();
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
    clickRow(4);
    QCOMPARE(window->library().library().selectedRow(), 4);
    QCOMPARE(label->text(), QStringLiteral("Extract date in mm/dd/yyyy format"));

    auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
    view->setFocus();
    // A key press moves the selection to row 5, but the label keeps row 4's text because only
    // clicks update it.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(window->library().library().selectedRow(), 5);
    QCOMPARE(label->text(), QStringLiteral("Extract date in mm/dd/yyyy format"));
}

void TestRegexLibraryWindow::addButtonsAppendToTheQueryListAndStore()
{
    for (const char* text : {"a", "b", "c"})
        m_queries.append(QString::fromLatin1(text));
    RegexLibraryWindow* window = open();
    auto* addAll = window->findChild<QPushButton*>(QStringLiteral("PushButton3"));
    QTest::mouseClick(addAll, Qt::LeftButton);
    // Add-all appends all eight examples after the three existing rows, 3 + 8 = 11; a second press
    // appends them again, giving 19, so duplicates are not skipped.
    QCOMPARE(m_queries.count(), 11);
    QTest::mouseClick(addAll, Qt::LeftButton);
    QCOMPARE(m_queries.count(), 19);
    // Each add press triggers one store.
    QCOMPARE(m_stores.size(), 2);

    clickRow(1);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
    // PushButton1 appends only the selected example, row 1, as the twentieth row at index 19.
    QCOMPARE(m_queries.count(), 20);
    QCOMPARE(m_queries.text(19), QStringLiteral("[a-z]+(?=[\\.!\\?])"));
    // The last store joins every row with the separator, so it ends with the separator followed by
    // the new pattern.
    QVERIFY(m_stores.last().endsWith(QStringLiteral("!!!GRAVO!!![a-z]+(?=[\\.!\\?])")));
    QVERIFY(window->isVisible());
    QCOMPARE(window->library().library().selectedRow(), 1);
}

void TestRegexLibraryWindow::closingHidesAndTheNextPressShowsTheSameState()
{
    RegexLibraryWindow* window = open();
    clickRow(6);
    // With the closing flag false, close() reports false and the window is hidden rather than
    // closed.
    QVERIFY(!window->close());
    QVERIFY(!window->isVisible());

    // Opening again returns the very same window, with its row 6 selection, current index and
    // label text kept.
    QCOMPARE(open(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->library().library().count(), 8);
    QCOMPARE(window->library().library().selectedRow(), 6);
    auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
    QCOMPARE(view->currentIndex().row(), 6);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Extract Numeric Ranges"));
    QVERIFY(m_errors.reports.isEmpty());
}

void TestRegexLibraryWindow::exitHidesToo()
{
    RegexLibraryWindow* window = open();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton2")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(open(), window);
    QVERIFY(window->isVisible());
}

void TestRegexLibraryWindow::escapeHidesToo()
{
    RegexLibraryWindow* window = open();
    // findChild without a name takes the window's list view; Escape there hides the window just as
    // the exit button does.
    QTest::keyClick(window->findChild<IndexedRowListView*>(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(open(), window);
    QVERIFY(window->isVisible());
}

void TestRegexLibraryWindow::closesForGoodOnceTheMainWindowCloses()
{
    RegexLibraryWindow* window = open();
    // Once the predicate reports that the program is closing, close() is accepted.
    m_appClosing = true;
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
}

void TestRegexLibraryWindow::buttonsShowTheHandAndTheSurfaceTheArrowUnlessBusy()
{
    RegexLibraryWindow* window = open();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("PushButton3"));
    auto* frame = window->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(window->mousePointer(), MousePointer::Custom);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor); // no pointer file: the ordinary arrow
    QCoreApplication::sendEvent(frame, &enter);
    // Entering the frame resets the pointer to Default, and moving over the list viewport after a
    // button does the same.
    QCOMPARE(window->mousePointer(), MousePointer::Default);
    QCoreApplication::sendEvent(button, &enter);
    QTest::mouseMove(window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"))->viewport(), QPoint(5, 5));
    QCOMPARE(window->mousePointer(), MousePointer::Default);

    // A pointer set explicitly to Hourglass survives entering buttons and frames, and the cursor
    // shape follows as the wait cursor.
    window->setMousePointer(MousePointer::Hourglass);
    QCoreApplication::sendEvent(button, &enter);
    QCoreApplication::sendEvent(frame, &enter);
    QCOMPARE(window->mousePointer(), MousePointer::Hourglass);
    QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
}

void TestRegexLibraryWindow::aBrokenPointerFileIsReportedAndTheWindowStillLoads()
{
    // A HAND-M.CUR that holds no cursor data makes pointer loading fail during load; exactly one
    // report is expected, and all eight examples must still load.
    QFile cursor(m_appFolder->path() + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(cursor.open(QIODevice::WriteOnly));
    cursor.write("not a cursor");
    cursor.close();
    RegexLibraryWindow* window = open();
    QCOMPARE(m_errors.reports.size(), 1);
    QCOMPARE(m_errors.reports[0].location, QStringLiteral("in Halvex2021/08/31.Form2.Form_Load "));
    QCOMPARE(m_errors.reports[0].line, 104);
    QCOMPARE(window->library().library().count(), 8);
}

void TestRegexLibraryWindow::addingStoresTheWholeQueryListAsComboReg()
{
    // This overload takes a settings store instead of a callback; each add must write ComboReg
    // once, joining every row, including rows that were there before the window opened.
    FakeSettingsStore settings;
    IndexedRowList queries;
    queries.append(QStringLiteral("from a text file")); // loaded rows are stored too
    RegexLibraryOpener opener(
        queries, settings, [] { return false; }, m_errors, m_appFolder->path());
    opener.open();
    RegexLibraryWindow* window = opener.window();
    auto* view = window->findChild<IndexedRowListView*>(QStringLiteral("ListView1"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
    QCOMPARE(settings.values.value(QStringLiteral("ComboReg")),
             QStringLiteral("from a text file!!!GRAVO!!![a-z]+(?=[\\.!\\?])"));
    QCOMPARE(settings.writes.size(), 1);
}

// The window drawn in a dark theme: every label's background must be dark too, or its light text (the
// theme's text colour) would be unreadable on it.
void TestRegexLibraryWindow::aDarkThemeGivesNoLightLabel()
{
    // The current palette is saved so it can be restored right after the screenshot, before any
    // checks, keeping the dark palette from reaching later code.
    const QPalette light = QApplication::palette();
    QPalette dark;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(0x2b, 0x2b, 0x2b));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    RegexLibraryWindow* window = open();
    QVERIFY(window);
    // The grab is taken while the dark palette applies, so the image shows the window as drawn in
    // the dark theme.
    const QImage shot = window->grab().toImage();
    QApplication::setPalette(light);

    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    for (const QLabel* label : labels) {
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        // The label's most frequent colour is its background; the text covers far less.
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[shot.pixel(x * shot.width() / window->width(), y * shot.height() / window->height())];
        const QRgb background =
            std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(), [](auto a, auto b) {
                return a.second < b.second;
            })->first;
        QVERIFY2(
            QColor(background).lightness() < 128,
            qPrintable(label->objectName() + QStringLiteral(" has the light background ") + QColor(background).name()));
    }
}

// Generates the main function that creates the application object and runs every private slot as a
// test, with init before and cleanup after each one.
QTEST_MAIN(TestRegexLibraryWindow)
#include "tst_RegexLibraryWindow.moc"
