// Reordering the file list by dragging a row: the exchanges, the scrolling near the list's edges, the
// pointers and the state between drags.

#include "filelist/FolderFixtures.h"
#include "filelist/ReorderDrag.h"
#include "lists/IndexedRowList.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// With this height, the area where no scrolling happens runs from 45 to 104.
constexpr int kAreaHeight = 150; // the rows area of the list
constexpr int kMiddleY = 75;     // a height in it that never scrolls
} // namespace

// Drives ReorderDrag with row indices, y positions and area heights as a list view would supply
// them, with no real widget.
class TestReorderDrag : public QObject {
    Q_OBJECT

private slots:
    void init();

    void moves_data();
    void moves();
    void scrolling_data();
    void scrolling();
    void noMoveWithoutAPressOrAfterTheRelease();
    void pressOnEmptySpaceDragsNothing();
    void rowsRemovedSinceThePressAreNotDragged();
    void pointerRuleAtEveryMove();
    void dragPointerFile();

private:
    void fill(const QStringList& texts);

    std::unique_ptr<IndexedRowList> m_files;
    PlainPointer m_pointer;
};

void TestReorderDrag::init()
{
    m_files = std::make_unique<IndexedRowList>();
    m_files->addColumn(u"File(s)"_s);
    m_pointer.setMousePointer(MousePointer::Default);
}

void TestReorderDrag::fill(const QStringList& texts)
{
    for (const QString& text : texts)
        m_files->append(text);
}

// Each row: press on pressed, pass over overRows in turn, release; expected is the resulting list
// and dragItem the row the pressed item ends on.
void TestReorderDrag::moves_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<int>>("overRows"); // the rows the pointer passes over, -1 for empty space
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("dragItem");
    const QStringList abcd{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    // Each move swaps the dragged row with the row under the pointer: ABCD, then BACD, BCAD, BCDA,
    // so A ends on row 3.
    QTest::newRow("slowly down") << abcd << 0 << QList<int>{0, 1, 2, 3} << QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s}
                                 << 3;
    // A jump is a single exchange, not a shift: A and D trade places and B, C stay put.
    QTest::newRow("jump") << abcd << 0 << QList<int>{3} << QStringList{u"D"_s, u"B"_s, u"C"_s, u"A"_s} << 3;
    // D going up: ABDC, ADBC, DABC.
    QTest::newRow("slowly up") << abcd << 3 << QList<int>{2, 1, 0} << QStringList{u"D"_s, u"A"_s, u"B"_s, u"C"_s} << 0;
    QTest::newRow("down and back") << abcd << 1 << QList<int>{2, 3, 2, 1} << abcd << 1;
    // Moves over empty space (-1) are ignored; only the move over row 1 swaps A and B.
    QTest::newRow("over empty space") << abcd << 0 << QList<int>{-1, 1, -1}
                                      << QStringList{u"B"_s, u"A"_s, u"C"_s, u"D"_s} << 1;
    // Rows with equal text are not exchanged, and the dragged row stays on 0.
    QTest::newRow("equal texts change nothing")
        << QStringList{u"A"_s, u"A"_s, u"B"_s} << 0 << QList<int>{1} << QStringList{u"A"_s, u"A"_s, u"B"_s} << 0;
    // From BAAC with the dragged row on 1, row 2 holds an equal text and is skipped; row 3 then
    // swaps with row 1, giving BCAA.
    QTest::newRow("over an equal row on the way")
        << QStringList{u"A"_s, u"B"_s, u"A"_s, u"C"_s} << 0 << QList<int>{1, 2, 3}
        << QStringList{u"B"_s, u"C"_s, u"A"_s, u"A"_s} << 3;
}

void TestReorderDrag::moves()
{
    QFETCH(QStringList, rows);
    QFETCH(int, pressed);
    QFETCH(QList<int>, overRows);
    QFETCH(QStringList, expected);
    QFETCH(int, dragItem);
    fill(rows);
    ReorderDrag drag(*m_files, m_pointer, QString());
    m_files->setSelectedRow(pressed);
    drag.mousePress(pressed);
    QVERIFY(drag.isDragging());
    QCOMPARE(drag.draggedRow(), pressed);
    for (int row : overRows)
        QCOMPARE(drag.pointerMove(row, kMiddleY, kAreaHeight), -1);
    drag.endDrag();
    QVERIFY(!drag.isDragging());
    QCOMPARE(rowTexts(*m_files), expected);
    QCOMPARE(drag.draggedRow(), dragItem); // kept after the release
    QCOMPARE(m_files->selectedRow(), dragItem);
}

// Both heights fit a 60-pixel band centred on the middle: 75−30=45 to 75+29=104, and 150−30=120 to
// 150+29=179.
void TestReorderDrag::scrolling_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<int>("revealed");
    // A rows area 150 pixels high keeps still from 45 to 104, one of 300 from 120 to 179.
    QTest::newRow("high: the row above") << 2 << 44 << 150 << 1;
    QTest::newRow("top edge: the row above") << 2 << 0 << 150 << 1;
    // Row 0 has nothing above it, so no row is revealed.
    QTest::newRow("high on the first row: nothing above") << 0 << 10 << 150 << -1;
    QTest::newRow("start of the still band") << 2 << 45 << 150 << -1;
    QTest::newRow("end of the still band") << 2 << 104 << 150 << -1;
    // Below the band the row just below is revealed: 2+1=3.
    QTest::newRow("low: the row below") << 2 << 105 << 150 << 3;
    // Row 4 is the last of five, so nothing lies below it.
    QTest::newRow("low on the last row: nothing below") << 4 << 149 << 150 << -1;
    QTest::newRow("taller list: high") << 2 << 119 << 300 << 1;
    QTest::newRow("taller list: still where a short one scrolls") << 2 << 130 << 300 << -1;
    QTest::newRow("taller list: low") << 2 << 180 << 300 << 3;
}

void TestReorderDrag::scrolling()
{
    QFETCH(int, target);
    QFETCH(int, y);
    QFETCH(int, areaHeight);
    QFETCH(int, revealed);
    fill({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    ReorderDrag drag(*m_files, m_pointer, QString());
    // The press must be on a row other than the target, so the move is a real drag.
    drag.mousePress(target == 0 ? 1 : 0);
    QCOMPARE(drag.pointerMove(target, y, areaHeight), revealed);
}

void TestReorderDrag::noMoveWithoutAPressOrAfterTheRelease()
{
    fill({u"A"_s, u"B"_s});
    ReorderDrag drag(*m_files, m_pointer, QString());
    QVERIFY(!drag.isDragging());
    QCOMPARE(drag.draggedRow(), -1);
    // Without a press, even a y of 140, in the scrolling zone, reveals nothing and swaps nothing.
    QCOMPARE(drag.pointerMove(1, 140, kAreaHeight), -1);
    drag.mousePress(0);
    drag.endDrag();
    // After the release the drag is over, and moves again do nothing.
    QCOMPARE(drag.pointerMove(1, 140, kAreaHeight), -1);
    QCOMPARE(rowTexts(*m_files), (QStringList{u"A"_s, u"B"_s}));
}

void TestReorderDrag::pressOnEmptySpaceDragsNothing()
{
    // The row dragged last time is not carried along by a later press beside the rows.
    fill({u"A"_s, u"B"_s, u"C"_s});
    ReorderDrag drag(*m_files, m_pointer, QString());
    drag.mousePress(0);
    drag.pointerMove(1, kMiddleY, kAreaHeight);
    drag.endDrag();
    // A press beside the rows still starts a drag, but with no row: the drag pointer is not shown
    // and draggedRow is -1.
    const ReorderDrag::PointerChange change = drag.mousePress(-1);
    QVERIFY(!change.showDragPointer);
    QVERIFY(drag.isDragging());
    QCOMPARE(drag.draggedRow(), -1);
    drag.pointerMove(2, kMiddleY, kAreaHeight);
    // Only the first drag's exchange (A with B) remains.
    QCOMPARE(rowTexts(*m_files), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
}

void TestReorderDrag::rowsRemovedSinceThePressAreNotDragged()
{
    fill({u"A"_s, u"B"_s, u"C"_s});
    ReorderDrag drag(*m_files, m_pointer, QString());
    drag.mousePress(2);
    // The pressed row index is now past the end of the list.
    m_files->removeAt(2);
    // The stale index is neither exchanged nor used to scroll.
    QCOMPARE(drag.pointerMove(0, kMiddleY, kAreaHeight), -1);
    QCOMPARE(rowTexts(*m_files), (QStringList{u"A"_s, u"B"_s}));
}

void TestReorderDrag::pointerRuleAtEveryMove()
{
    fill({u"A"_s});
    ReorderDrag drag(*m_files, m_pointer, QString());
    // This move comes without a press: over empty space a Custom pointer is put back to Default.
    m_pointer.setMousePointer(MousePointer::Custom);
    drag.pointerMove(-1, kMiddleY, kAreaHeight);
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Default);
    m_pointer.setMousePointer(MousePointer::Hourglass);
    // Over a row the pointer is left alone, even Hourglass.
    drag.pointerMove(0, kMiddleY, kAreaHeight);
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Hourglass);
}

void TestReorderDrag::dragPointerFile()
{
    QTemporaryDir appFolder;
    QVERIFY(appFolder.isValid());
    fill({u"A"_s});
    // The folder given here is where drag.ico is looked for.
    ReorderDrag drag(*m_files, m_pointer, appFolder.path());
    ReorderDrag::PointerChange change = drag.mousePress(0);
    QVERIFY(change.showDragPointer);
    QCOMPARE(change.iconFile, QString()); // no drag.ico: the window shows its own move pointer
    QVERIFY(makeTree(appFolder.path(), {u"drag.ico"_s}));
    change = drag.mousePress(0); // looked for anew at every press
    QVERIFY(change.showDragPointer);
    // The icon is given as a full path in the folder passed to the constructor.
    QCOMPARE(change.iconFile, appFolder.path() + u"/drag.ico"_s);
}

// Runs without a GUI application; the pointer and list are plain objects.
QTEST_GUILESS_MAIN(TestReorderDrag)
#include "tst_ReorderDrag.moc"
