/*
 * Watches the list view's viewport and turns its drag-and-drop and mouse events into calls on
 * FileDrop and ReorderDrag. Dropped data is accepted only when droppedFilePaths yields paths,
 * which then go to FileDrop. Presses, moves and releases drive ReorderDrag, whose answers decide
 * the viewport's pointer and which row is scrolled into view. The handler has the view as its
 * QObject parent, so it is deleted with the view.
 */
#include "filelist/widgets/FileListDragHandler.h"

#include "filelist/FileDrop.h"
#include "filelist/ReorderDrag.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

FileListDragHandler::FileListDragHandler(IndexedRowListView& view, FileDrop& drop, ReorderDrag& reorder)
    : QObject(&view)
    , m_view(view)
    , m_viewport(view.viewport())
    , m_drop(drop)
    , m_reorder(reorder)
{
    m_view.setDragEnabled(false); // rows never leave the list by dragging
    m_view.setAcceptDrops(true);
    m_viewport->setAcceptDrops(true);
    // Mouse and drop events arrive at the viewport, not at the view itself, so the filter sits
    // there.
    m_viewport->installEventFilter(this);
}

void FileListDragHandler::showDragPointer(const QString& iconFile)
{
    // Without a readable drag.ico the toolkit's own move pointer stands in.
    const QPixmap picture = iconFile.isEmpty() ? QPixmap() : QPixmap(iconFile);
    m_viewport->setCursor(picture.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(picture));
}

bool FileListDragHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && droppedFilePaths(*drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the view's own drag handling from overriding the accept or ignore
        // above.
        return true;
    }
    case QEvent::Drop: {
        auto* dropEvent = static_cast<QDropEvent*>(event);
        const std::optional<QStringList> paths =
            dropEvent->mimeData() ? droppedFilePaths(*dropEvent->mimeData()) : std::nullopt;
        if (!paths) {
            dropEvent->ignore();
            return true;
        }
        dropEvent->acceptProposedAction();
        m_drop.dropPaths(paths);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const ReorderDrag::PointerChange change =
            m_reorder.mousePress(m_view.indexAt(mouse->position().toPoint()).row());
        if (change.showDragPointer)
            showDragPointer(change.iconFile);
        return false; // the view selects the pressed row as usual
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int target = m_view.indexAt(mouse->position().toPoint()).row();
        // y and the height are both in viewport coordinates, the rows area that pointerMove
        // measures against.
        const int reveal = m_reorder.pointerMove(target, mouse->position().toPoint().y(), m_viewport->height());
        if (reveal >= 0)
            m_view.scrollTo(m_view.list().index(reveal, 0));
        // While dragging, the exchanges alone move the selection; the view would drag-select otherwise.
        return m_reorder.isDragging();
    }
    case QEvent::MouseButtonRelease:
        m_reorder.endDrag();
        // The arrow pointer is restored on every release, whether a drag was running or not.
        m_viewport->setCursor(Qt::ArrowCursor);
        return false;
    default:
        return false;
    }
}
