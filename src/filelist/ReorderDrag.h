#pragma once
// Reordering the file list by dragging a row with the mouse: every pointer move over another row exchanges
// the two rows' texts, so a slow drag carries the row along and a jump exchanges just two rows. The window
// feeds it its mouse events on the list and carries out what it answers (pointer, scrolling).

#include "kernel/DataFolders.h"
#include "kernel/MousePointer.h"

#include <QString>

class IndexedRowList;

class ReorderDrag {
public:
    // Scrolling during a drag follows the pointer's height in the list's own rows area, wherever the window
    // stands on the screen: in a band this many pixels high around the area's middle nothing scrolls; above
    // it the row above the target is revealed, below it the row below.
    static constexpr int kStillBand = 60;

    // What the window does with the list's own pointer after a press.
    struct PointerChange {
        bool showDragPointer = false; // a row was pressed
        QString iconFile;             // "drag.ico" of the data folders; empty when there is none
    };

    // pointer: the main window's pointer, set back to the default at every move unless it is busy.
    ReorderDrag(IndexedRowList& fileList, PointerHost& pointer, DataFolders dataFolders);

    // A mouse button goes down on the list, on the given row (-1 on empty space). A press on a row makes it
    // the dragged row; a press on empty space leaves no row to drag, so it moves nothing.
    PointerChange mousePress(int pressedRow);
    // The pointer moves over the list: targetRow is the row under it (-1 over empty space), y its height
    // from the top of the list's rows area, which is areaHeight pixels high. Gives the row to scroll into
    // view, or -1.
    int pointerMove(int targetRow, int y, int areaHeight);
    // endDrag: the drag ends; the window gives the list its normal arrow pointer again.
    void endDrag();

    bool isDragging() const { return m_dragging; }
    // The row being moved, or -1; it stays after the release until the next press.
    int draggedRow() const { return m_dragItem; }

    // The drag pointer file when a data folder holds one; empty when not.
    QString dragPointerFile() const;

private:
    IndexedRowList& m_files;
    PointerHost& m_pointer;
    DataFolders m_dataFolders;
    bool m_dragging = false;
    int m_dragItem = -1;
};
