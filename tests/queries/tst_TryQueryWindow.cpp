// The "Try Query" window as the user meets it: matches highlighted where they are in the text (a typed one and
// a listed file, whose line breaks the view must not shift), the groups of the selected match, the rejection
// told inside the window with its place marked, "Add to queries", and how the main window and the library
// open it with their selected pattern.

#include "app/widgets/MainWindow.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "queries/QueryTrial.h"
#include "queries/widgets/RegexLibraryWindow.h"
#include "queries/widgets/TryQueryWindow.h"
#include "support/Fakes.h"
#include "support/ListRows.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// The texts the view highlights, in order, and the one in the selected match's colour.
struct Highlights {
    QStringList texts;
    QStringList groups; // underlined: the selected match's groups
};

Highlights highlightsOf(const QPlainTextEdit& view)
{
    Highlights shown;
    for (const QTextEdit::ExtraSelection& selection : view.extraSelections()) {
        const QString text = selection.cursor.selectedText();
        (selection.format.fontUnderline() ? shown.groups : shown.texts) << text;
    }
    return shown;
}
} // namespace

class TestTryQueryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedPatternHighlightsEveryMatchOfATypedText();
    void aListedFileIsShownAndHighlightedWhereItsMatchesAre();
    void groupsOfTheSelectedMatchByNumberAndName();
    void rejectedPatternIsToldInTheWindowWithItsPlaceMarked();
    void runawayPatternSaysItsLimitAndTheTextStaysUsable();
    void addToQueriesAppendsThePatternAndStoresTheList();
    void anInvalidPatternMovesNothing();
    void everyF3MovesAndTheTemplateShowsItsRow();
    void viewTextKeepsEveryPlace();
    void ctrlTAndTheContextMenusOpenItWithTheSelectedPattern();

private:
    TryQueryWindow& window();
    template <typename T> T* child(const char* name) { return window().findChild<T*>(QString::fromLatin1(name)); }
    void typePattern(const QString& pattern);

    IndexedRowList m_files;
    IndexedRowList m_queries;
    int m_stores = 0;
    std::unique_ptr<TryQueryWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestTryQueryWindow::init()
{
    m_files.clear();
    m_queries.clear();
    m_stores = 0;
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<TryQueryWindow>(m_files, m_queries, [this] { ++m_stores; });
}

void TestTryQueryWindow::cleanup()
{
    m_window.reset();
}

TryQueryWindow& TestTryQueryWindow::window()
{
    return *m_window;
}

void TestTryQueryWindow::typePattern(const QString& pattern)
{
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    auto* edit = child<QLineEdit>("TryPattern");
    edit->clear();
    QTest::keyClicks(edit, pattern);
    // Only the outcome of the pattern as typed last counts.
    QTRY_VERIFY(!shown.isEmpty() && !window().searching() && window().outcome().pattern == pattern);
}

void TestTryQueryWindow::typedPatternHighlightsEveryMatchOfATypedText()
{
    window().open(QString());
    QCOMPARE(child<QComboBox>("TrySource")->currentIndex(), 0); // no files listed: a typed text
    auto* text = child<QPlainTextEdit>("TryText");
    // A no-break space stays itself in the text searched.
    text->setPlainText(u"Call 555-1234\nor\u00A0555-9876."_s);
    typePattern(u"[0-9]+-[0-9]+"_s);
    QCOMPARE(child<QLabel>("TryStatus")->text().section(u" in "_s, 0, 0), u"2 matches"_s);
    QVERIFY(child<QLabel>("TryStatus")->text().contains(u" ms."_s));
    QCOMPARE(highlightsOf(*text).texts, (QStringList{u"555-1234"_s, u"555-9876"_s}));
    typePattern(u"\u00A0\\d"_s);
    QCOMPARE(highlightsOf(*text).texts, QStringList{u"\u00A05"_s});

    // Editing the text searches again.
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    text->appendPlainText(u"555-0000"_s);
    QTRY_VERIFY(!shown.isEmpty() && !window().searching());
    typePattern(u"[0-9]+-[0-9]+"_s);
    QCOMPARE(window().outcome().matchCount, 3);
    QVERIFY(child<QPushButton>("TryAddToQueries")->isEnabled());

    // Touching matches are marked as one stretch; the selected one (at the cursor, here the last) apart.
    text->setPlainText(u"abc de"_s);
    text->moveCursor(QTextCursor::End);
    typePattern(u"[a-z]"_s);
    QCOMPARE(window().outcome().matchCount, 5);
    QCOMPARE(highlightsOf(*text).texts, (QStringList{u"abc"_s, u"d"_s, u"e"_s}));
}

void TestTryQueryWindow::aListedFileIsShownAndHighlightedWhereItsMatchesAre()
{
    // Windows line ends: a view that took "\r\n" as one line break would put every later mark one place early.
    const QString path = m_folder->filePath(u"calls.txt"_s);
    writeFile(path, "one 555-1234\r\ntwo\r\nthree 555-9876\r\n");
    m_files.append(u"/elsewhere/first.txt"_s);
    m_files.append(path);
    m_files.setSelectedRow(1);
    window().open(u"\\d+-\\d+$"_s);
    QCOMPARE(child<QComboBox>("TrySource")->currentText(), path);
    QTRY_VERIFY(!window().searching() && window().outcome().pattern == u"\\d+-\\d+$"_s);
    auto* text = child<QPlainTextEdit>("TryText");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), u"one 555-1234\u240D\ntwo\u240D\nthree 555-9876\u240D\n"_s);
    // $ is the file's very end, after the last line feed: nothing. With (?m) a line's end, after its "\r".
    QCOMPARE(window().outcome().matchCount, 0);
    typePattern(u"(?m)\\d+\\r$"_s);
    QCOMPARE(highlightsOf(*text).texts, (QStringList{u"1234\u240D"_s, u"9876\u240D"_s}));
    typePattern(u"\\d+-\\d+"_s);
    QCOMPARE(highlightsOf(*text).texts, (QStringList{u"555-1234"_s, u"555-9876"_s}));
    QCOMPARE(child<QLabel>("TryStatus")->text().section(u" in "_s, 0, 0), u"2 matches"_s);
}

void TestTryQueryWindow::groupsOfTheSelectedMatchByNumberAndName()
{
    window().open(QString());
    auto* text = child<QPlainTextEdit>("TryText");
    text->setPlainText(u"tel 555-1234, 555-98"_s);
    text->moveCursor(QTextCursor::End);
    typePattern(u"(?<area>\\d{3})-(\\d+)(x)?"_s);
    const auto rows = [this] {
        QStringList shown;
        auto* groups = child<QTableWidget>("TryGroups");
        for (int row = 0; row < groups->rowCount(); ++row)
            shown << groups->item(row, 0)->text() + u'|' + groups->item(row, 1)->text() + u'|' +
                         groups->item(row, 2)->text();
        return shown;
    };
    // The cursor stands at the end of the text: the match nearest it is the last.
    QCOMPARE(window().selectedMatch(), 1);
    QCOMPARE(rows(), (QStringList{u"0||555-98"_s, u"1|area|555"_s, u"2||98"_s, u"3||(took no part)"_s}));
    QCOMPARE(highlightsOf(*text).groups, (QStringList{u"555"_s, u"98"_s}));
    // Moving the cursor into the first match selects it.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(6);
    text->setTextCursor(cursor);
    QCOMPARE(window().selectedMatch(), 0);
    QCOMPARE(rows().value(0), u"0||555-1234"_s);
    QCOMPARE(highlightsOf(*text).groups, (QStringList{u"555"_s, u"1234"_s}));
    QTest::mouseClick(child<QPushButton>("TryNext"), Qt::LeftButton);
    QCOMPARE(window().selectedMatch(), 1);
}

void TestTryQueryWindow::rejectedPatternIsToldInTheWindowWithItsPlaceMarked()
{
    window().open(QString());
    child<QPlainTextEdit>("TryText")->setPlainText(u"abc"_s);
    typePattern(u" a"_s);
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    QTest::keyClicks(child<QLineEdit>("TryPattern"), u"(b"_s);
    QTRY_VERIFY(!shown.isEmpty() && !window().searching() && window().outcome().pattern == u" a(b"_s);
    QCOMPARE(child<QLabel>("TryStatus")->text(),
             u"Syntax error in regular expression at position 3: missing closing parenthesis"_s);
    auto* mark = child<QLabel>("TryMark");
    QVERIFY(mark->isVisible());
    // The caret stands under the place in the pattern as typed, after its leading space.
    QCOMPARE(mark->text(), u" a(b\n    ^"_s);
    QVERIFY(!child<QPushButton>("TryAddToQueries")->isEnabled());
    // The last valid pattern (" a") keeps its highlights until the pattern is valid again.
    QCOMPARE(highlightsOf(*child<QPlainTextEdit>("TryText")).texts, QStringList{u"a"_s});
    // No message box: everything is said in the window.
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(top));
    // Mended, the mark goes.
    typePattern(u" a(b)"_s);
    QVERIFY(!mark->isVisible());
    QCOMPARE(window().outcome().matchCount, 1);
}

void TestTryQueryWindow::runawayPatternSaysItsLimitAndTheTextStaysUsable()
{
    window().open(QString());
    auto* text = child<QPlainTextEdit>("TryText");
    text->setPlainText(u"ok "_s + QString(40, u'a'));
    typePattern(u"ok|(a|a)*[cd]"_s);
    const QString status = child<QLabel>("TryStatus")->text();
    QVERIFY2(status.startsWith(u"1 match in "_s) && status.endsWith(u" Matching gave up: match limit exceeded."_s),
             qPrintable(status));
    QCOMPARE(highlightsOf(*text).texts, QStringList{u"ok"_s});
    // The text is still edited, and searched again.
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    text->moveCursor(QTextCursor::Start);
    text->insertPlainText(u"ok "_s);
    QTRY_VERIFY(!shown.isEmpty() && !window().searching());
    QCOMPARE(window().outcome().matchCount, 2);
    // Escape closes the window, and with it any search.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_Escape);
    QVERIFY(!window().isVisible());
    QVERIFY(!window().searching());
}

void TestTryQueryWindow::addToQueriesAppendsThePatternAndStoresTheList()
{
    m_queries.append(u"first"_s);
    window().open(u"x"_s);
    typePattern(u" [a-z]+ "_s);
    QTest::mouseClick(child<QPushButton>("TryAddToQueries"), Qt::LeftButton);
    // As typed: the run takes its outer spaces off as it does for any row.
    QCOMPARE(rowTexts(m_queries), (QStringList{u"first"_s, u" [a-z]+ "_s}));
    QCOMPARE(m_stores, 1);
    QCOMPARE(m_queries.subItem(1, 1), QString());

    // With a template, the query comes with it; a template that does not parse adds nothing.
    auto* rowTemplate = child<QLineEdit>("TryTemplate");
    rowTemplate->setText(u"${open"_s);
    QTest::mouseClick(child<QPushButton>("TryAddToQueries"), Qt::LeftButton);
    QCOMPARE(m_queries.count(), 2);
    QVERIFY(child<QLabel>("TryStatus")->text().startsWith(u"Not a valid result template: "_s));
    rowTemplate->setText(u"<$0>"_s);
    QTest::mouseClick(child<QPushButton>("TryAddToQueries"), Qt::LeftButton);
    QCOMPARE(m_queries.count(), 3);
    QCOMPARE(m_queries.subItem(2, 1), u"<$0>"_s);
    QCOMPARE(m_stores, 2);
    // The same query with the same template again: said, not added.
    QTest::mouseClick(child<QPushButton>("TryAddToQueries"), Qt::LeftButton);
    QCOMPARE(m_queries.count(), 3);
    QCOMPARE(m_stores, 2);
    QCOMPARE(child<QLabel>("TryStatus")->text(), u"Already in the query list (row 3): nothing added."_s);
}

// Typing a pattern that is invalid for a moment (a trailing backslash) moves nothing in the window and keeps
// the last valid pattern's highlights.
void TestTryQueryWindow::anInvalidPatternMovesNothing()
{
    window().open(QString());
    window().resize(820, 600);
    auto* text = child<QPlainTextEdit>("TryText");
    text->setPlainText(u"Order 12, Order 345"_s);
    typePattern(u"Order \\d+"_s);
    const QRect textPlace = text->geometry();
    const QStringList highlights = highlightsOf(*text).texts;
    QCOMPARE(highlights, (QStringList{u"Order 12"_s, u"Order 345"_s}));
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    QTest::keyClicks(child<QLineEdit>("TryPattern"), u"\\"_s);
    QTRY_VERIFY(!shown.isEmpty() && !window().searching() && !window().outcome().rejection.isEmpty());
    QVERIFY(child<QLabel>("TryMark")->isVisible());
    QCOMPARE(text->geometry(), textPlace);
    QCOMPARE(highlightsOf(*text).texts, highlights);
    typePattern(u"Order 3"_s);
    QCOMPARE(text->geometry(), textPlace);
    QCOMPARE(highlightsOf(*text).texts, QStringList{u"Order 3"_s});
}

// F3 moves to the next match on every press, however fast they come, and the window says which match of how
// many is selected; a template shows the row it makes of that match.
void TestTryQueryWindow::everyF3MovesAndTheTemplateShowsItsRow()
{
    window().open(u"(\\d+)-(?<b>\\d+)"_s, u"${b}/$1"_s);
    QCOMPARE(child<QLineEdit>("TryTemplate")->text(), u"${b}/$1"_s);
    auto* text = child<QPlainTextEdit>("TryText");
    QStringList pairs;
    for (int pair = 0; pair < 40; ++pair)
        pairs << u"%1-%2"_s.arg(pair).arg(pair * 2);
    QSignalSpy shown(m_window.get(), &TryQueryWindow::outcomeShown);
    text->setPlainText(pairs.join(u' '));
    text->moveCursor(QTextCursor::Start);
    QTRY_VERIFY(!shown.isEmpty() && !window().searching() && window().outcome().matchCount == 40);
    QCOMPARE(window().selectedMatch(), 0);
    QCOMPARE(child<QLabel>("TryPosition")->text(), u"match 1 of 40"_s);
    QCOMPARE(child<QLabel>("TryTemplateRow")->text(), u"Row: 0/0"_s);
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    for (int press = 0; press < 30; ++press)
        QTest::keyClick(&window(), Qt::Key_F3);
    QCOMPARE(window().selectedMatch(), 30);
    QCOMPARE(child<QLabel>("TryPosition")->text(), u"match 31 of 40"_s);
    QCOMPARE(child<QLabel>("TryTemplateRow")->text(), u"Row: 60/30"_s);
    for (int press = 0; press < 5; ++press)
        QTest::keyClick(&window(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window().selectedMatch(), 25);
}

void TestTryQueryWindow::viewTextKeepsEveryPlace()
{
    const QString text = u"a\r\nb\rc\u2029d\uFDD0e\uFDD1\u2028f\n"_s;
    const QString shown = TryQueryWindow::viewText(text);
    QCOMPARE(shown.size(), text.size());
    QPlainTextEdit view;
    view.setPlainText(shown);
    // Every character of the text has its own place in the view's document.
    QCOMPARE(view.document()->characterCount(), text.size() + 1);
    QCOMPARE(view.document()->findBlockByNumber(1).position(), text.indexOf(u'b'));
    QCOMPARE(view.document()->characterAt(static_cast<int>(text.indexOf(u'f'))), u'f');
}

void TestTryQueryWindow::ctrlTAndTheContextMenusOpenItWithTheSelectedPattern()
{
    FakeServices fakes;
    MainWindow main(fakes.services());
    main.startUp();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.queryList().append(u"a+"_s);
    main.queryList().append(u"b+"_s, {u"<$0>"_s});
    main.queryList().setSelectedRow(1);
    QVERIFY(!main.tryQueryWindow());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_T, Qt::ControlModifier);
    auto* tryWindow = qobject_cast<TryQueryWindow*>(main.tryQueryWindow());
    QVERIFY(tryWindow);
    QVERIFY(tryWindow->isVisible());
    QCOMPARE(tryWindow->findChild<QLineEdit*>(u"TryPattern"_s)->text(), u"b+"_s);
    // The query's template comes with it.
    QCOMPARE(tryWindow->findChild<QLineEdit*>(u"TryTemplate"_s)->text(), u"<$0>"_s);

    // The query list's context menu.
    auto* queryView = main.findChild<IndexedRowListView*>(u"ListView3"_s);
    QCOMPARE(queryView->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* fromList = queryView->findChild<QAction*>(u"TryQueryAction"_s);
    QVERIFY(fromList);
    main.queryList().setSelectedRow(0);
    fromList->trigger();
    QCOMPARE(tryWindow->findChild<QLineEdit*>(u"TryPattern"_s)->text(), u"a+"_s);
    QCOMPARE(tryWindow->findChild<QLineEdit*>(u"TryTemplate"_s)->text(), QString());

    // The library's context menu, with its selected example.
    main.findChild<QPushButton*>(u"PushButton13"_s)->click();
    auto* library = qobject_cast<RegexLibraryWindow*>(main.libraryWindow());
    QVERIFY(library);
    library->exampleList().setSelectedRow(1);
    auto* fromLibrary = library->exampleView().findChild<QAction*>(u"TryQueryAction"_s);
    QVERIFY(fromLibrary);
    fromLibrary->trigger();
    QCOMPARE(tryWindow->findChild<QLineEdit*>(u"TryPattern"_s)->text(), u"[a-z]+(?=[\\.!\\?])"_s);
    QCOMPARE(main.tryQueryWindow(), tryWindow); // the same window each time
    library->close();
}

QTEST_MAIN(TestTryQueryWindow)
#include "tst_TryQueryWindow.moc"
