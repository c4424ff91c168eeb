/*
 * Tests ResultsActions, which clears the results list, removes its selected row, filters rows by a
 * typed text, saves the list as a text file and copies it to the clipboard. Each test runs on a
 * fresh Fixture whose IndexedRowList, FakeServices, RecordingPointer and RecordingProgress record
 * every dialog, mouse-pointer change, progress state and error report. Answers to input boxes,
 * save dialogs and questions are queued in the fakes before the action runs. An empty input queue
 * stands for Cancel. Each test then checks the list contents and exactly which messages, pointer
 * changes and progress states came out.
 */
#include "kernel/AppTitle.h"
#include "lists/IndexedRowList.h"
#include "results/ResultsActions.h"
#include "support/Fakes.h"
#include "support/RecordingPointer.h"
#include "support/RecordingProgress.h"
#include "support/TestFiles.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;

namespace {
// Shared by both copy tests, so the expected confirmation wording lives in one place.
const QString kCopiedMessage =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where you "
                   "normally type and press Ctrl+V to paste the clipboard.");
} // namespace

// The results list headed "Results", fresh fakes and a scratch folder for each test.
struct Fixture {
    Fixture() { results.addColumn(QStringLiteral("Results")); }
    // The first cell of each row becomes the row's text and the rest become its sub-items in
    // order; cells.value(0) gives an empty text for an empty row rather than failing.
    void fill(const Rows& rows)
    {
        for (const QStringList& cells : rows)
            results.append(cells.value(0), cells.mid(1));
    }
    // Each call builds a new ResultsActions on the fixture's own list and recorders, so the checks
    // after an action read exactly what that action did.
    ResultsActions actions() { return ResultsActions(results, fakes.services(), pointer, progress); }
    // The mirror of fill: row text first, then sub-items numbered from 1 up to subItemCount, so
    // the result compares directly with the Rows a test put in.
    Rows rows() const
    {
        Rows all;
        for (int row = 0; row < results.count(); ++row) {
            QStringList cells{results.text(row)};
            for (int item = 1; item <= results.subItemCount(row); ++item)
                cells << results.subItem(row, item);
            all << cells;
        }
        return all;
    }

    // Scratch folder for save targets; QTemporaryDir removes it with everything in it when the
    // fixture is destroyed.
    QTemporaryDir dir;
    IndexedRowList results;
    FakeServices fakes;
    RecordingPointer pointer;
    RecordingProgress progress;
};

class TestResultsActions : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function, and replacing the pointer destroys the previous
    // fixture, so no list contents, queued answers or recordings carry over.
    void init() { m_f = std::make_unique<Fixture>(); }
    void clearListEmptiesAtOnce();
    void doubleClickRemoval_data();
    void doubleClickRemoval();
    void filters_data();
    void filters();
    void cancelledFilterChangesNothing();
    void filterOnEmptyListSaysSo_data();
    void filterOnEmptyListSaysSo();
    void saveWritesTheResultsAndSaysDone();
    void saveOverExistingFileAnsweredNoWritesNothing();
    void failedSaveIsReportedOnceWithoutDone();
    void copyShowsBusyStateUntilTheMessageCloses();
    void messagesFollowTheOutcome_data();
    void messagesFollowTheOutcome();
    void copyWithAClipboardThatStaysBusyStillConfirms();

private:
    std::unique_ptr<Fixture> m_f;
};

// Clearing works even in indexed mode: after it, containsText no longer finds an old row either,
// and the action shows no message and never touches the pointer.
void TestResultsActions::clearListEmptiesAtOnce()
{
    m_f->fill({{QStringLiteral("a")}, {QStringLiteral("b")}});
    m_f->results.setIndexed(true);
    m_f->actions().clearList();
    QCOMPARE(m_f->results.count(), 0);
    QVERIFY(!m_f->results.containsText(QStringLiteral("a")));
    QVERIFY(m_f->fakes.dialogs.messages.isEmpty());
    QVERIFY(m_f->pointer.changes.isEmpty());
}

// busy means the hourglass already shows; selected is the row index, with -1 meaning no row is
// selected. With rows a, b, c and row 1 selected, only b goes.
void TestResultsActions::doubleClickRemoval_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("selected row goes") << false << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
    QTest::newRow("no row selected") << false << -1 << all;
    QTest::newRow("refused while the hourglass shows") << true << 1 << all;
}

void TestResultsActions::doubleClickRemoval()
{
    QFETCH(bool, busy);
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    m_f->fill({{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    m_f->results.setSelectedRow(selected);
    if (busy)
        m_f->pointer.setMousePointer(MousePointer::Hourglass);
    m_f->actions().removeSelectedRow();
    QStringList texts;
    for (int row = 0; row < m_f->results.count(); ++row)
        texts << m_f->results.text(row);
    QCOMPARE(texts, remaining);
}

// Matching ignores case. With the answer "ABC", the rows xabcx, ABC and aBc1 match and only "ab c"
// does not, so "containing" keeps just "ab c" and "not containing" keeps the other three.
void TestResultsActions::filters_data()
{
    QTest::addColumn<bool>("containing");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Rows>("remaining");

    const Rows mixedCase{
        {QStringLiteral("xabcx")}, {QStringLiteral("ABC")}, {QStringLiteral("aBc1")}, {QStringLiteral("ab c")}};
    QTest::newRow("containing, any mix of case")
        << true << mixedCase << QStringLiteral("ABC") << Rows{{QStringLiteral("ab c")}};
    QTest::newRow("not containing keeps exactly those")
        << false << mixedCase << QStringLiteral("ABC")
        << Rows{{QStringLiteral("xabcx")}, {QStringLiteral("ABC")}, {QStringLiteral("aBc1")}};
    // A single blank matches only "ab c", so removing rows that contain it leaves the first three
    // rows.
    QTest::newRow("a blank is a text like any other")
        << true << mixedCase << QStringLiteral(" ") << mixedCase.mid(0, 3);
    QTest::newRow("text that no row holds, not containing: every row goes")
        << false << mixedCase << QStringLiteral("zzz") << Rows{};
    // The first row's sub-item says the filter looks at the second column.
    const Rows withSubItem{{QStringLiteral("me"), QStringLiteral("keep")},
                           {QStringLiteral("b"), QStringLiteral("drop ME")},
                           {QStringLiteral("c")}};
    // "keep" lacks "me" and stays; "drop ME" holds it in another case and goes; "c" has no second
    // column, which counts as not containing, so it stays.
    QTest::newRow("one sub-item: the second column decides")
        << true << withSubItem << QStringLiteral("me")
        << Rows{{QStringLiteral("me"), QStringLiteral("keep")}, {QStringLiteral("c")}};
    QTest::newRow("one sub-item, not containing")
        << false << withSubItem << QStringLiteral("me") << Rows{{QStringLiteral("b"), QStringLiteral("drop ME")}};
    const Rows twoSubItems{{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")}, {QStringLiteral("a")}};
    // The first row has two sub-items, and then the filter removes nothing, even though "a" would
    // match both rows.
    QTest::newRow("two sub-items: nothing is removed") << true << twoSubItems << QStringLiteral("a") << twoSubItems;
}

void TestResultsActions::filters()
{
    QFETCH(bool, containing);
    QFETCH(Rows, rows);
    QFETCH(QString, answer);
    QFETCH(Rows, remaining);
    m_f->fill(rows);
    // The one answer the input box will give; the test then checks that exactly one box was shown,
    // with the app title as caption and no default answer.
    m_f->fakes.dialogs.nextInputs.enqueue(answer);
    if (containing)
        m_f->actions().removeResultsContaining();
    else
        m_f->actions().removeResultsNotContaining();

    QCOMPARE(m_f->rows(), remaining);
    QCOMPARE(m_f->fakes.dialogs.inputs.size(), 1);
    const ShownInput& input = m_f->fakes.dialogs.inputs.first();
    QCOMPARE(input.prompt, containing ? QStringLiteral("Remove results containing this text: ")
                                      : QStringLiteral("Remove results not containing this text: "));
    QCOMPARE(input.caption, applicationTitle());
    QCOMPARE(input.defaultAnswer, QString());
    QVERIFY(m_f->fakes.dialogs.messages.isEmpty());
    // A filter that runs shows the same pointer sequence as the other actions that do work.
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    QVERIFY(m_f->fakes.errors.reports.isEmpty());
}

void TestResultsActions::cancelledFilterChangesNothing()
{
    m_f->fill({{QStringLiteral("a")}});
    // With no answer queued, the pointer must stay untouched, so a cancelled filter returns before
    // anything looks busy.
    m_f->actions().removeResultsNotContaining(); // no queued answer: Cancel
    QCOMPARE(m_f->results.count(), 1);
    QVERIFY(m_f->pointer.changes.isEmpty());
    QVERIFY(m_f->fakes.dialogs.messages.isEmpty());
}

void TestResultsActions::filterOnEmptyListSaysSo_data()
{
    QTest::addColumn<bool>("containing");
    QTest::newRow("containing") << true;
    QTest::newRow("not containing") << false;
}

void TestResultsActions::filterOnEmptyListSaysSo()
{
    QFETCH(bool, containing);
    m_f->fakes.dialogs.nextInputs.enqueue(QStringLiteral("x"));
    MousePointer pointerWhileShown = MousePointer::Default;
    // Runs while the message is shown, so it samples the pointer at that moment; the empty-list
    // message appears while the hourglass is still on.
    m_f->fakes.dialogs.onMessage = [&](const ShownMessage&) { pointerWhileShown = m_f->pointer.mousePointer(); };
    if (containing)
        m_f->actions().removeResultsContaining();
    else
        m_f->actions().removeResultsNotContaining();
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList{QStringLiteral("There are no results to remove.")});
    const ShownMessage& message = m_f->fakes.dialogs.messages.first();
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::None);
    QCOMPARE(message.caption, applicationTitle());
    QCOMPARE(pointerWhileShown, MousePointer::Hourglass);
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
}

void TestResultsActions::saveWritesTheResultsAndSaysDone()
{
    m_f->fill({{QStringLiteral("first result")}, {QStringLiteral("x")}});
    const QString path = m_f->dir.filePath(QStringLiteral("results.txt"));
    m_f->fakes.dialogs.nextSaveFiles.enqueue(path);
    m_f->actions().saveResultsAsTextFile();

    // Each line is padded to the widest text in the column: "Results" is 7 characters and gets 5
    // blanks, "first result" is 12 and gets none, "x" gets 11. Every line then ends in a tab and
    // CRLF.
    QCOMPARE(readFile(path), QByteArray("Results     \t\r\nfirst result\t\r\nx           \t\r\n"));
    QCOMPARE(m_f->fakes.dialogs.saveDialogs.size(), 1);
    QCOMPARE(m_f->fakes.dialogs.saveDialogs.first().title, QStringLiteral("Save"));
    // The filter is pairs of description and pattern, each ending in a pipe.
    QCOMPARE(m_f->fakes.dialogs.saveDialogs.first().filter,
             QStringLiteral("Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|JSON Lines Files (*.jsonl)|*.jsonl|All "
                            "Files (*.*)|*.*|"));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    QCOMPARE(m_f->progress.states.first(), QStringLiteral("value 1"));
    // The progress text names only the file name, not the whole path.
    QCOMPARE(m_f->progress.states.at(1), QStringLiteral("text Writing file: results.txt"));
    QCOMPARE(m_f->progress.states.last(), QStringLiteral("text Progress Bar"));
}

void TestResultsActions::saveOverExistingFileAnsweredNoWritesNothing()
{
    m_f->fill({{QStringLiteral("row")}});
    const QString path = m_f->dir.filePath(QStringLiteral("results.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    m_f->fakes.dialogs.nextSaveFiles.enqueue(path);
    // Answering No to the overwrite question keeps the old bytes and leaves progress untouched.
    m_f->fakes.dialogs.nextAnswers.enqueue(MessageAnswer::No);
    m_f->actions().saveResultsAsTextFile();
    QCOMPARE(readFile(path), QByteArray("older"));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(),
             QStringList{QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?")});
    QVERIFY(m_f->progress.states.isEmpty());
}

void TestResultsActions::failedSaveIsReportedOnceWithoutDone()
{
    m_f->fill({{QStringLiteral("row")}});
    // The missing folder makes the write fail.
    m_f->fakes.dialogs.nextSaveFiles.enqueue(m_f->dir.filePath(QStringLiteral("missing/results.txt")));
    m_f->actions().saveResultsAsTextFile();
    // The failure is reported once, no "Done." follows, and the pointer and progress text are
    // restored all the same.
    QCOMPARE(m_f->fakes.errors.reports.size(), 1);
    QCOMPARE(m_f->fakes.errors.reports.first().location,
             QStringLiteral("in Halvex2021/08/31.Main.SaveListviewProperlySpaced "));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList());
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
    QCOMPARE(m_f->progress.states.last(), QStringLiteral("text Progress Bar"));
}

void TestResultsActions::copyShowsBusyStateUntilTheMessageCloses()
{
    // Trailing blanks are dropped ("abc  " becomes "abc") but leading ones stay (" x"), and each
    // line ends in CRLF.
    m_f->fill({{QStringLiteral("abc  ")}, {QStringLiteral(" x")}});
    QString progressWhileShown;
    MousePointer pointerWhileShown = MousePointer::Default;
    // Samples progress and pointer while the confirmation is open: the busy state lasts until the
    // message closes, and only then does the progress go back.
    m_f->fakes.dialogs.onMessage = [&](const ShownMessage&) {
        progressWhileShown = m_f->progress.text;
        pointerWhileShown = m_f->pointer.mousePointer();
    };
    m_f->actions().copyResultsToClipboard();

    QCOMPARE(m_f->fakes.clipboard.contents, QStringLiteral("abc\r\n x\r\n"));
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList{kCopiedMessage});
    const ShownMessage& message = m_f->fakes.dialogs.messages.first();
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::None);
    QCOMPARE(message.caption, applicationTitle());
    QCOMPARE(progressWhileShown, QStringLiteral("Copying text to clipboard.. please wait.."));
    QCOMPARE(pointerWhileShown, MousePointer::Hourglass);
    QCOMPARE(m_f->progress.states, (QStringList{QStringLiteral("text Copying text to clipboard.. please wait.."),
                                                QStringLiteral("text Progress Bar")}));
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
}

// A message tells what happened: "Done." only after a save that worked, the copy's confirmation only when
// something was copied.
void TestResultsActions::messagesFollowTheOutcome_data()
{
    // saveTo is relative to the scratch folder. clipboard is the expected contents afterwards, and
    // "earlier" means the clipboard kept what the test put there.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("saveTo"); // empty: copy to the clipboard instead
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("reports");
    QTest::addColumn<QString>("clipboard");

    const QString earlier = QStringLiteral("earlier");
    const QStringList row{QStringLiteral("row")};
    QTest::newRow("save worked") << row << QStringLiteral("results.txt") << QStringList{QStringLiteral("Done.")} << 0
                                 << earlier;
    QTest::newRow("save of an empty list worked")
        << QStringList() << QStringLiteral("results.txt") << QStringList{QStringLiteral("Done.")} << 0 << earlier;
    QTest::newRow("save into a missing folder")
        << row << QStringLiteral("missing/results.txt") << QStringList() << 1 << earlier;
    // "plain" is an ordinary file created below, so no folder can exist beneath it and the save
    // fails.
    QTest::newRow("save below a plain file")
        << row << QStringLiteral("plain/results.txt") << QStringList() << 1 << earlier;
    QTest::newRow("copy") << row << QString() << QStringList{kCopiedMessage} << 0 << QStringLiteral("row\r\n");
    QTest::newRow("copy of an empty list")
        << QStringList() << QString() << QStringList{QStringLiteral("There are no results to copy.")} << 0 << earlier;
}

void TestResultsActions::messagesFollowTheOutcome()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, saveTo);
    QFETCH(QStringList, messages);
    QFETCH(int, reports);
    QFETCH(QString, clipboard);
    for (const QString& row : rows)
        m_f->results.append(row);
    // Created empty before each row so the "plain/results.txt" row has a file in the way.
    QFile plain(m_f->dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A known earlier value shows whether the action wrote to the clipboard at all.
    m_f->fakes.clipboard.contents = QStringLiteral("earlier");
    if (saveTo.isEmpty()) {
        m_f->actions().copyResultsToClipboard();
    } else {
        m_f->fakes.dialogs.nextSaveFiles.enqueue(m_f->dir.filePath(saveTo));
        m_f->actions().saveResultsAsTextFile();
    }
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), messages);
    QCOMPARE(m_f->fakes.errors.reports.size(), reports);
    QCOMPARE(m_f->fakes.clipboard.contents, clipboard);
    if (rows.isEmpty() && saveTo.isEmpty()) {
        // Nothing to copy: the clipboard is not touched and nothing looks busy.
        QCOMPARE(m_f->fakes.clipboard.calls, 0);
        QVERIFY(m_f->pointer.changes.isEmpty());
        QVERIFY(m_f->progress.states.isEmpty());
    }
}

void TestResultsActions::copyWithAClipboardThatStaysBusyStillConfirms()
{
    m_f->fill({{QStringLiteral("row")}});
    // The fake clipboard keeps failing far beyond any sensible number of tries. The action must
    // still end without an error report, show the confirmation and restore the pointer.
    m_f->fakes.clipboard.failuresLeft = 1000000;
    m_f->actions().copyResultsToClipboard();
    QVERIFY(m_f->fakes.errors.reports.isEmpty());
    QCOMPARE(m_f->fakes.dialogs.messageTexts(), QStringList{kCopiedMessage});
    QCOMPARE(m_f->pointer.changes, kBusyThenDefault);
}

// QTEST_MAIN creates the application object these tests need and runs every private slot as a
// test.
QTEST_MAIN(TestResultsActions)
#include "tst_ResultsActions.moc"
