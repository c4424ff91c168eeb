// The list view of a IndexedRowList: what it shows and repaints as the list changes.

#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"

#include <QTest>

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

QTEST_MAIN(TestIndexedRowListView)
#include "tst_IndexedRowListView.moc"
