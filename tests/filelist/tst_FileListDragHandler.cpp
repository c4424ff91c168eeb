// The file list view's drag events reach the core: drops are taken or refused, and a press and moves with
// the button held reorder rows.

#include "filelist/FileDrop.h"
#include "filelist/FolderFixtures.h"
#include "filelist/ReorderDrag.h"
#include "filelist/widgets/FileListDragHandler.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Each test gets a fresh list, view, FileDrop, ReorderDrag and handler from init, but m_dir is
// built once with the test object, so files written in it stay for later tests. QTest runs the
// slots in their declared order, so the test that writes drag.ico must stay after
// pressAndMovesReorderRows, which expects the toolkit's move pointer.
class TestFileListDragHandler : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dragsAreTakenOrRefused_data();
    void dragsAreTakenOrRefused();
    void otherListsTakeNoDrops();
    void pressAndMovesReorderRows();
    void dragScrollsNearTheListsOwnEdges();
    void dragPointerFromTheApplicationFolder();

private:
    QPoint rowCentre(int row) const;
    void sendMouse(QEvent::Type type, int row, Qt::MouseButtons held);

    QTemporaryDir m_dir;
    FakeServices m_fakes;
    PlainPointer m_pointer;
    std::unique_ptr<IndexedRowList> m_files;
    std::unique_ptr<IndexedRowListView> m_view;
    std::unique_ptr<FileDrop> m_drop;
    std::unique_ptr<ReorderDrag> m_reorder;
};

// The folder handed to ReorderDrag is m_dir, so a drag.ico written there decides the pointer shown
// during a reorder.
void TestFileListDragHandler::init()
{
    QVERIFY(m_dir.isValid());
    m_files = std::make_unique<IndexedRowList>();
    m_files->addColumn(u"File(s)"_s);
    m_view = std::make_unique<IndexedRowListView>(*m_files);
    m_view->resize(400, 300);
    m_drop = std::make_unique<FileDrop>(*m_files, m_fakes.services());
    m_reorder = std::make_unique<ReorderDrag>(*m_files, m_pointer, m_dir.path());
    // The test keeps no pointer to the handler; it reaches it only through events sent to the
    // view's viewport.
    new FileListDragHandler(*m_view, *m_drop, *m_reorder);
    m_view->show();
    // Waiting for exposure gives the view real geometry, which visualRect and rowAt need to find
    // row centres.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestFileListDragHandler::cleanup()
{
    // Only the view is reset here: the next init replaces m_files before it builds a new view, so
    // no view built on the old list is left standing when that list goes.
    m_view.reset();
}

void TestFileListDragHandler::dragsAreTakenOrRefused_data()
{
    QTest::addColumn<bool>("files");
    QTest::newRow("file list") << true;
    QTest::newRow("text") << false;
}

// The enter, move and drop events go straight to the viewport, and each answer is checked
// separately. For plain text the drop is still sent, and the list must stay empty.
void TestFileListDragHandler::dragsAreTakenOrRefused()
{
    QFETCH(bool, files);
    QVERIFY(makeTree(m_dir.path(), {u"a.txt"_s}));
    QMimeData data;
    if (files)
        data.setUrls({QUrl::fromLocalFile(m_dir.path() + u"/a.txt"_s)});
    else
        data.setText(u"some text"_s);
    QWidget* viewport = m_view->viewport();
    QVERIFY(viewport->acceptDrops());

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QCOMPARE(enter.isAccepted(), files);
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QCOMPARE(move.isAccepted(), files);
    QDropEvent drop(QPointF(12, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // A taken drop adds one row holding the dropped file's full local path.
    QCOMPARE(rowTexts(*m_files), files ? QStringList{m_dir.path() + u"/a.txt"_s} : QStringList{});
}

// A view built without a FileListDragHandler has drops switched off on both the widget and its
// viewport, so the acceptance checked above comes from the handler.
void TestFileListDragHandler::otherListsTakeNoDrops()
{
    IndexedRowList results;
    IndexedRowListView other(results);
    QVERIFY(!other.acceptDrops());
    QVERIFY(!other.viewport()->acceptDrops());
}

QPoint TestFileListDragHandler::rowCentre(int row) const
{
    return m_view->visualRect(m_files->index(row, 0)).center();
}

// Presses and releases carry LeftButton as the event's button, and moves carry NoButton. Whether
// the button is still down travels in held, which is what the reorder check reads.
void TestFileListDragHandler::sendMouse(QEvent::Type type, int row, Qt::MouseButtons held)
{
    QWidget* viewport = m_view->viewport();
    const QPoint local = rowCentre(row);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, viewport->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The press on row 0 picks up "A", and each move to rows 1, 2 and 3 carries it one step down. The
// result is B, C, D, A, with the selection following A to row 3.
void TestFileListDragHandler::pressAndMovesReorderRows()
{
    for (const QString& text : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        m_files->append(text);
    QWidget* viewport = m_view->viewport();
    sendMouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    QVERIFY(m_reorder->isDragging());
    QCOMPARE(m_reorder->draggedRow(), 0);
    QCOMPARE(viewport->cursor().shape(), Qt::DragMoveCursor); // no drag.ico in the application folder
    for (int row : {1, 2, 3})
        sendMouse(QEvent::MouseMove, row, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, 3, Qt::NoButton);
    QVERIFY(!m_reorder->isDragging());
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(rowTexts(*m_files), (QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s}));
    QCOMPARE(m_files->selectedRow(), 3);
    // Moves without a pressed button reorder nothing.
    sendMouse(QEvent::MouseMove, 0, Qt::NoButton);
    QCOMPARE(rowTexts(*m_files), (QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s}));
}

// Wherever the list stands on the screen, dragging onto its lowest visible row reveals the row below, and
// onto its highest the row above.
void TestFileListDragHandler::dragScrollsNearTheListsOwnEdges()
{
    // With 60 rows, the 300-pixel-high view overflows, so the scroll bar has a range to move in.
    for (int row = 0; row < 60; ++row)
        m_files->append(QString::number(row));
    QScrollBar* scroll = m_view->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    // rowAt two pixels above the viewport's bottom gives the lowest row that can be seen.
    // Requiring it above 2 leaves room to press on the row above it.
    const int lowest = m_view->rowAt(m_view->viewport()->height() - 2);
    QVERIFY(lowest > 2);
    sendMouse(QEvent::MouseButtonPress, lowest - 1, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, lowest, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, lowest, Qt::NoButton);
    QVERIFY(scroll->value() > 0);

    // Scrolling to the maximum first leaves room for the second drag to scroll back up.
    scroll->setValue(scroll->maximum());
    const int highest = m_view->rowAt(1);
    const int before = scroll->value();
    sendMouse(QEvent::MouseButtonPress, highest + 1, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, highest, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, highest, Qt::NoButton);
    QVERIFY(scroll->value() < before);
}

void TestFileListDragHandler::dragPointerFromTheApplicationFolder()
{
    m_files->append(u"A"_s);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // A 16 by 16 red ICO image saved as drag.ico makes the next press show a bitmap pointer.
    QVERIFY(picture.save(m_dir.path() + u"/drag.ico"_s, "ICO"));
    sendMouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    QCOMPARE(m_view->viewport()->cursor().shape(), Qt::BitmapCursor);
    // The release ends this drag, so the following press starts a new one after drag.ico has been
    // overwritten.
    sendMouse(QEvent::MouseButtonRelease, 0, Qt::NoButton);
    // A file that is no picture: the toolkit's move pointer, and no failure.
    QFile broken(m_dir.path() + u"/drag.ico"_s);
    // Truncating and writing plain text leaves drag.ico with content that cannot be read as an
    // image.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate) && broken.write("not an icon") > 0);
    broken.close();
    sendMouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    QCOMPARE(m_view->viewport()->cursor().shape(), Qt::DragMoveCursor);
}

QTEST_MAIN(TestFileListDragHandler)
#include "tst_FileListDragHandler.moc"
