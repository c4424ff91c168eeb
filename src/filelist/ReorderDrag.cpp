#include "filelist/ReorderDrag.h"

#include "lists/IndexedRowList.h"

#include <QFileInfo>
#include <utility>

ReorderDrag::ReorderDrag(IndexedRowList& fileList, PointerHost& pointer, DataFolders dataFolders)
    : m_files(fileList)
    , m_pointer(pointer)
    , m_dataFolders(std::move(dataFolders))
{
}

QString ReorderDrag::dragPointerFile() const
{
    const QString path = m_dataFolders.locate(QStringLiteral("drag.ico"));
    const QFileInfo info(path);
    return info.isFile() ? path : QString();
}

ReorderDrag::PointerChange ReorderDrag::mousePress(int pressedRow)
{
    m_dragging = true;
    // The press stands for the row click: Qt reports a click only at the release, too late to start a move.
    if (pressedRow < 0 || pressedRow >= m_files.count()) {
        m_dragItem = -1;
        return {};
    }
    m_dragItem = pressedRow;
    return {true, dragPointerFile()};
}

int ReorderDrag::pointerMove(int targetRow, int y, int areaHeight)
{
    m_pointer.hover(MousePointer::Default);
    if (!m_dragging)
        return -1;
    const int rows = m_files.count();
    // Rows may have been removed since the press; a row that is gone is not dragged.
    if (m_dragItem < 0 || m_dragItem >= rows || targetRow < 0 || targetRow >= rows)
        return -1;
    if (m_files.text(m_dragItem) == m_files.text(targetRow))
        return -1;
    m_files.swapRows(m_dragItem, targetRow);
    m_files.setSelectedRow(targetRow);
    m_dragItem = targetRow;
    if (y < (areaHeight - kStillBand) / 2 && targetRow > 0)
        return targetRow - 1;
    if (y >= (areaHeight + kStillBand) / 2 && targetRow + 1 < rows)
        return targetRow + 1;
    return -1;
}

void ReorderDrag::endDrag()
{
    m_dragging = false;
}
