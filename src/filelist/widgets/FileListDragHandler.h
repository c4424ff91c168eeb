#pragma once
// Connects the file list's view to its two kinds of dragging: drops from a file manager (FileDrop) and the
// reordering of rows with the mouse (ReorderDrag). It watches the view's events and hands the core what
// they carry; it decides nothing itself.

#include <QObject>

class FileDrop;
class ReorderDrag;
class IndexedRowListView;

class FileListDragHandler final : public QObject {
    Q_OBJECT
public:
    // Takes the view's drops for itself and switches off the view's own dragging of rows.
    FileListDragHandler(IndexedRowListView& view, FileDrop& drop, ReorderDrag& reorder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDragPointer(const QString& iconFile);

    IndexedRowListView& m_view;
    // Kept apart from the view: events still reach the filter while the view is being destroyed, when it
    // can no longer be asked for its viewport.
    QWidget* m_viewport;
    FileDrop& m_drop;
    ReorderDrag& m_reorder;
};
