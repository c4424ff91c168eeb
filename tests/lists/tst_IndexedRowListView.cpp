// The list view of a IndexedRowList: what it shows and repaints as the list changes.

#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {
// Lets pending work run: a relayout of the rows comes from a zero-time timer and then the repaint it asks for.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestIndexedRowListView : public QObject {
    Q_OBJECT
private slots:
    void headingChangeRepaintsOnlyTheHeading();
    void homeAndEndGoToTheFirstAndLastRow();
    void aCutCellShowsItsWholeTextAsATooltip();
};

void TestIndexedRowListView::headingChangeRepaintsOnlyTheHeading()
{
    // A run changes the heading once per file: repainting every visible row each time made the window's run
    // far slower than the command line's.
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.appendMany({QStringLiteral("a"), QStringLiteral("b")});
    IndexedRowListView view(list);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    PaintCounter rows(view.viewport());
    PaintCounter heading(view.header()->viewport());
    settle();
    rows.paints = 0;
    heading.paints = 0;

    list.setHeading(0, QStringLiteral("Results - Looking at: /tmp/a.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(heading.paints > 0, 5000);
    QCOMPARE(view.header()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Results - Looking at: /tmp/a.txt"));
    settle();
    QCOMPARE(rows.paints, 0);
}

void TestIndexedRowListView::homeAndEndGoToTheFirstAndLastRow()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.appendMany({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    IndexedRowListView view(list);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    list.setSelectedRow(1);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(list.selectedRow(), 2);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(list.selectedRow(), 0);
}

void TestIndexedRowListView::aCutCellShowsItsWholeTextAsATooltip()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.setColumnWidthTwips(0, 1500); // 100 pixels
    const QString cut = QStringLiteral("a row far wider than the hundred pixels of its column, read whole");
    list.appendMany({QStringLiteral("fits"), cut});
    IndexedRowListView view(list);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.textElideMode(), Qt::ElideRight);

    const auto hoverRow = [&](int row) {
        const QRect cell = view.visualRect(list.index(row, 0));
        QHelpEvent help(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(view.viewport(), &help);
    };
    hoverRow(1);
    QTRY_COMPARE(QToolTip::text(), cut);
    hoverRow(0);
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestIndexedRowListView)
#include "tst_IndexedRowListView.moc"
