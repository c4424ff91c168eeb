// The list view of a IndexedRowList: what it shows and repaints as the list changes.

#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"

#include <QHelpEvent>
#include <QMap>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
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
// Notes how each column's cells were asked to be cut when they were last drawn.
class ElisionRecorder final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
                elision[item->index.column()] = item->textElideMode;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QMap<int, Qt::TextElideMode> elision;
};

int shownWidth(const IndexedRowListView& view)
{
    int width = 0;
    for (int column = 0; column < view.model()->columnCount(); ++column)
        width += view.header()->sectionSize(column);
    return width;
}
} // namespace

class TestIndexedRowListView : public QObject {
    Q_OBJECT
private slots:
    void headingChangeRepaintsOnlyTheHeading();
    void homeAndEndGoToTheFirstAndLastRow();
    void aCutCellShowsItsWholeTextAsATooltip();
    void columnsFitTheRowsInView();
    void anEmptyCellSaysWhy();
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

// The columns of a list of several take the width of the rows in view as far as the view allows; a path is
// cut in its middle; a width the user drags stays.
void TestIndexedRowListView::columnsFitTheRowsInView()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.setColumnWidthTwips(0, 7300);
    list.addColumn(QStringLiteral("File"));
    list.setColumnHoldsPaths(1, true);
    list.addColumn(QStringLiteral("Line"));
    const QString path = QStringLiteral("/tmp/quarrow-journey-Xq81/reports/site3/report_0000.txt");
    for (int row = 0; row < 5; ++row)
        list.append(QStringLiteral("A"), {path, QString::number(row + 10)});
    ElisionRecorder recorder; // outlives the view that draws with it
    IndexedRowListView view(list);
    view.setFitsColumns(true);
    view.setStyle(&recorder);
    view.resize(520, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    settle();
    // Room for all: every column as wide as its widest cell or heading, the path whole.
    QVERIFY2(view.header()->sectionSize(0) < 100, qPrintable(QString::number(view.header()->sectionSize(0))));
    QVERIFY(view.header()->sectionSize(1) > view.fontMetrics().horizontalAdvance(path));
    QVERIFY(shownWidth(view) <= view.viewport()->width());

    // Too little room: the widest column gives way, the others stay whole; the path is cut in its middle.
    view.resize(300, 200);
    settle();
    QVERIFY(shownWidth(view) <= view.viewport()->width());
    QVERIFY(view.header()->sectionSize(2) >= view.fontMetrics().horizontalAdvance(QStringLiteral("Line")));
    view.viewport()->repaint();
    QCOMPARE(recorder.elision.value(1), Qt::ElideMiddle);
    QCOMPARE(recorder.elision.value(0), Qt::ElideRight);

    // A width the user drags is the list's and stays through later rows and sizes.
    view.header()->resizeSection(0, 150);
    QVERIFY(list.columnWidthByUser(0));
    QCOMPARE(list.columnWidthTwips(0), 150 * 15);
    list.append(QStringLiteral("a much longer result than any before it"), {path, QStringLiteral("99")});
    view.resize(500, 200);
    settle();
    QCOMPARE(view.header()->sectionSize(0), 150);
    QVERIFY(!list.columnWidthByUser(1));
}

void TestIndexedRowListView::anEmptyCellSaysWhy()
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    list.addColumn(QStringLiteral("Line"));
    list.setColumnHint(1, QStringLiteral("Filled by the next run."));
    list.append(QStringLiteral("a"), {QString()});
    list.append(QStringLiteral("b"), {QStringLiteral("7")});
    IndexedRowListView view(list);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto hover = [&](int row) {
        const QRect cell = view.visualRect(list.index(row, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(view.viewport(), &help);
    };
    hover(0);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Filled by the next run."));
    hover(1);
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestIndexedRowListView)
#include "tst_IndexedRowListView.moc"
