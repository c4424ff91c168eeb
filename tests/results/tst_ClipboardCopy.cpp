/*
 * Checks how a row list reaches the clipboard: copyListToClipboard turns the list into
 * tab-separated lines ending in CR LF and places them through a clipboard object, either
 * QtClipboard on the system clipboard or FakeClipboard, which counts calls and fails on demand.
 * listviewClipboardText builds the same text and calls a yield function while it reads, so a test
 * can count yields or change the list midway. init puts "earlier" on the system clipboard before
 * each test, so a test can tell whether anything was written.
 */
#include "desktop/widgets/QtClipboard.h"
#include "lists/IndexedRowList.h"
#include "results/ClipboardCopy.h"
#include "results/ResultsActions.h"
#include "support/Fakes.h"
#include "support/RecordingPointer.h"
#include "support/RecordingProgress.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using Rows = QList<QStringList>;

namespace {
// Each row's first cell is the text given to append and the rest are its other cells; an empty row
// gives an empty first cell through value(0).
void fill(IndexedRowList& list, const QStringList& headings, const Rows& rows)
{
    for (const QString& heading : headings)
        list.addColumn(heading);
    for (const QStringList& cells : rows)
        list.append(cells.value(0), cells.mid(1));
}
} // namespace

class TestClipboardCopy : public QObject {
    Q_OBJECT
private slots:
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("earlier")); }
    void copiesToTheSystemClipboard_data();
    void copiesToTheSystemClipboard();
    void emptyListLeavesTheClipboardAlone();
    void copyButtonUsesTheSystemClipboard();
    void busyClipboardIsRetried_data();
    void busyClipboardIsRetried();
    void yieldsBeforeEveryRowAndCell();
    void rowsRemovedMeanwhileEndTheText();
};

void TestClipboardCopy::copiesToTheSystemClipboard_data()
{
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing blanks dropped, leading kept")
        << QStringList{QStringLiteral("Results")} << Rows{{QStringLiteral("abc  ")}, {QStringLiteral(" x")}}
        << QStringLiteral("abc\r\n x\r\n");
    QTest::newRow("the heading is neither copied nor counted")
        << QStringList{QStringLiteral("A very long heading")} << Rows{{QStringLiteral("a")}, {QStringLiteral("bb")}}
        << QStringLiteral("a\r\nbb\r\n");
    // A column's width is its longest cell, not its heading: column A holds a and aaa, so a
    // becomes "a  "; column B holds bb and b, so b becomes "b ". The last column is only trimmed,
    // so "c " becomes c.
    QTest::newRow("all columns but the last padded")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << Rows{{QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("c ")},
                {QStringLiteral("aaa"), QStringLiteral("b"), QStringLiteral("cc")}}
        << QStringLiteral("a  \tbb\tc\r\naaa\tb \tcc\r\n");
    // The blank cell is trimmed to nothing but its tab stays; the second row has no second cell
    // and still gets the tab, and its a is padded to the width of aaa.
    QTest::newRow("a blank last cell leaves the tab before it")
        << QStringList{QStringLiteral("A"), QStringLiteral("B")}
        << Rows{{QStringLiteral("a"), QStringLiteral("  ")}, {QStringLiteral("aaa")}}
        << QStringLiteral("a  \t\r\naaa\t\r\n");
    QTest::newRow("a row of blanks becomes an empty line")
        << QStringList{QStringLiteral("Results")} << Rows{{QStringLiteral("   ")}, {QStringLiteral("x")}}
        << QStringLiteral("\r\nx\r\n");
    QTest::newRow("tabs and line breaks inside a cell are copied unchanged")
        << QStringList{QStringLiteral("Results")} << Rows{{QStringLiteral("a\tb\r\nc")}}
        << QStringLiteral("a\tb\r\nc\r\n");
}

void TestClipboardCopy::copiesToTheSystemClipboard()
{
    QFETCH(QStringList, headings);
    QFETCH(Rows, rows);
    QFETCH(QString, expected);
    IndexedRowList list;
    fill(list, headings, rows);
    QtClipboard clipboard;
    copyListToClipboard(list, clipboard, {});
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestClipboardCopy::emptyListLeavesTheClipboardAlone()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    QtClipboard clipboard;
    copyListToClipboard(list, clipboard, {});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
}

void TestClipboardCopy::copyButtonUsesTheSystemClipboard()
{
    IndexedRowList results;
    fill(results, {QStringLiteral("Results")}, {{QStringLiteral("abc  ")}, {QStringLiteral(" x")}});
    FakeServices fakes;
    QtClipboard clipboard;
    Services services = fakes.services();
    RecordingPointer pointer;
    RecordingProgress progress;
    // The services are the fake ones except for the real QtClipboard, so the copy action reaches
    // the system clipboard; no error may be reported.
    ResultsActions(results,
                   Services{services.dialogs, services.settings, clipboard, services.shell, services.spreadsheet,
                            services.errors, services.dataFolders, services.yield},
                   pointer, progress)
        .copyResultsToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc\r\n x\r\n"));
    QVERIFY(fakes.errors.reports.isEmpty());
}

void TestClipboardCopy::busyClipboardIsRetried_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("placed");

    // Every try is one call, clearing first and then placing: with no failures, one clearing call
    // and one placing call make two.
    QTest::newRow("free at once") << 0 << 2 << true;
    QTest::newRow("busy for five tries") << 5 << 7 << true;
    // 999 failed clears, then the 1000th clear works and placing is call 1001; with 1000 failures
    // clearing gives up after 1000 tries and placing still works on call 1001.
    QTest::newRow("free at the last try of clearing") << 999 << 1001 << true;
    QTest::newRow("clearing gives up, placing works") << 1000 << 1001 << true;
    // Clearing and placing each give up after 1000 failed tries, 2000 calls in all, and the old
    // contents stay.
    QTest::newRow("busy throughout: given up quietly") << 5000 << 2000 << false;
}

void TestClipboardCopy::busyClipboardIsRetried()
{
    QFETCH(int, failures);
    QFETCH(int, calls);
    QFETCH(bool, placed);
    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("row")}});
    FakeClipboard clipboard;
    clipboard.contents = QStringLiteral("earlier");
    clipboard.failuresLeft = failures;
    copyListToClipboard(list, clipboard, {}); // never throws
    QCOMPARE(clipboard.calls, calls);
    QCOMPARE(clipboard.contents, placed ? QStringLiteral("row\r\n") : QStringLiteral("earlier"));
}

// Both passes yield before every cell, the text pass before every row as well.
void TestClipboardCopy::yieldsBeforeEveryRowAndCell()
{
    IndexedRowList list;
    fill(list, {QStringLiteral("A"), QStringLiteral("B")},
         {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3")}, {QStringLiteral("4")}});
    int yields = 0;
    listviewClipboardText(list, [&yields] { ++yields; });
    // The width pass yields once per column of each row, 3 rows by 2 columns even where a row has
    // one cell, so 6; the text pass yields once per row and once per column, 3 times 3, so 9; 15
    // in all.
    QCOMPARE(yields, 2 * 3 + 3 * (1 + 2));
}

void TestClipboardCopy::rowsRemovedMeanwhileEndTheText()
{
    IndexedRowList list;
    fill(list, {QStringLiteral("Results")}, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    int yields = 0;
    // Width pass: three yields; then row 1's two; then row 2's row yield, where rows 2 and 3 go.
    const QString text = listviewClipboardText(list, [&] {
        if (++yields == 3 + 2 + 1)
            list.removeRows({1, 2});
    });
    // Only the first row's line is kept; the pass ends at the removed rows instead of reading
    // them.
    QCOMPARE(text, QStringLiteral("a\r\n"));
}

QTEST_MAIN(TestClipboardCopy)
#include "tst_ClipboardCopy.moc"
