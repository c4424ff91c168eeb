// "Try Query" on a real X server: the real main window in this process, driven through the server as a user
// drives it (Ctrl+T, typing, a click), and read back from the window's own widgets: the count it shows, the
// ranges its text view highlights, the query list after "Add to queries", and the rejection said inside the
// window.

#include "app/widgets/MainWindow.h"
#include "lists/IndexedRowList.h"
#include "queries/QueryTrial.h"
#include "queries/widgets/TryQueryWindow.h"
#include "support/Fakes.h"
#include "support/ListRows.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Last: Xlib's macros (KeyPress, None, ...) would break Qt's headers after it.
#include "X11Session.h"

using namespace Qt::StringLiterals;

class TestTryQueryE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run"); }
    void aUserTriesAPatternOnAListedFileAndAddsIt();
};

void TestTryQueryE2E::aUserTriesAPatternOnAListedFileAndAddsIt()
{
    QTemporaryDir work;
    const QString path = work.filePath(u"calls.txt"_s);
    writeFile(path, "Call 555-1234 or 555-9876.\r\nNot 555 alone, but 555-1234 again.\r\n");

    FakeServices fakes;
    MainWindow main(fakes.services());
    main.startUp();
    main.show();
    main.addDroppedPaths({path});
    QCOMPARE(rowTexts(main.fileList()), QStringList{path});

    X11Session x;
    QVERIFY(x.isOpen());
    const auto mainWindow = x.waitForWindow(u"Quarrow"_s);
    QVERIFY2(mainWindow, "the main window did not appear");

    // Ctrl+T opens the window on the listed file, with the focus in the pattern. A key pressed before the
    // window has the focus is lost, so it is pressed again until the window shows.
    QElapsedTimer waited;
    waited.start();
    do {
        x.focus(*mainWindow);
        x.pressChord("Control_L", "t");
    } while (!x.waitForWindow(u"Try Query"_s, std::nullopt, 3000) && waited.elapsed() < X11Session::kTimeoutMs);
    auto* tryWindow = qobject_cast<TryQueryWindow*>(main.tryQueryWindow());
    QVERIFY2(tryWindow && tryWindow->isVisible(), "Ctrl+T opened no Try Query window");
    const auto tryX = x.waitForWindow(u"Try Query"_s);
    QVERIFY(tryX);
    auto* pattern = tryWindow->findChild<QLineEdit*>(u"TryPattern"_s);
    auto* status = tryWindow->findChild<QLabel*>(u"TryStatus"_s);
    auto* text = tryWindow->findChild<QPlainTextEdit*>(u"TryText"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pattern->hasFocus() || (x.focus(*tryX), false), X11Session::kTimeoutMs);

    // Typed key by key: each keystroke starts a search, and the last one's matches show.
    const QString typed = u"[0-9]+-[0-9]+"_s;
    x.type(typed);
    QTRY_COMPARE_WITH_TIMEOUT(pattern->text(), typed, X11Session::kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tryWindow->searching() && tryWindow->outcome().pattern == typed, X11Session::kTimeoutMs);
    QCOMPARE(status->text().section(u" in "_s, 0, 0), u"3 matches"_s);
    QStringList highlighted;
    for (const QTextEdit::ExtraSelection& selection : text->extraSelections())
        highlighted << selection.cursor.selectedText();
    QCOMPARE(highlighted, (QStringList{u"555-1234"_s, u"555-9876"_s, u"555-1234"_s}));
    // Each mark stands where its match is in the file's text.
    const QList<QTextEdit::ExtraSelection> selections = text->extraSelections();
    QCOMPARE(selections.first().cursor.selectionStart(), 5);
    QCOMPARE(selections.last().cursor.selectionStart(), 47);

    // "Add to queries", clicked on the server.
    auto* add = tryWindow->findChild<QPushButton*>(u"TryAddToQueries"_s);
    QVERIFY(add->isEnabled());
    QVERIFY(x.click(add->mapToGlobal(add->rect().center())));
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(main.queryList()), QStringList{typed}, X11Session::kTimeoutMs);
    QCOMPARE(fakes.settings.values.value(u"ComboReg"_s), typed);

    // A rejected pattern: PCRE2's message in the window, with the place marked, and no message box.
    // A click in the pattern field, whose text is then replaced.
    QVERIFY(x.click(pattern->mapToGlobal(pattern->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(pattern->hasFocus(), X11Session::kTimeoutMs);
    x.pressChord("Control_L", "a");
    x.type(u"(555"_s);
    QTRY_COMPARE_WITH_TIMEOUT(pattern->text(), u"(555"_s, X11Session::kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tryWindow->searching() && tryWindow->outcome().pattern == u"(555"_s,
                             X11Session::kTimeoutMs);
    QCOMPARE(status->text(), u"Syntax error in regular expression at position 4: missing closing parenthesis"_s);
    auto* mark = tryWindow->findChild<QLabel*>(u"TryMark"_s);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), u"(555\n    ^"_s);
    // The last valid pattern's marks stay until the pattern is valid again.
    QCOMPARE(text->extraSelections().size(), selections.size());
    QVERIFY(!add->isEnabled());
    QVERIFY(fakes.dialogs.messages.isEmpty());
    QVERIFY(fakes.errors.reports.isEmpty());
}

QTEST_MAIN(TestTryQueryE2E)
#include "tst_TryQueryE2E.moc"
