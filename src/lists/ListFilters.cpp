#include "lists/ListFilters.h"

#include "lists/IndexedRowList.h"

#include <algorithm>
#include <vector>

namespace {
enum class Cell { Text, FirstSubItem, Any };

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// True when the lower-case cell contains the lower-case needle. For an ASCII cell the lower-case form is
// the ASCII one, so the comparison can ignore ASCII case in place instead of building a lower-case copy of
// every cell (which is most of the time of a filter over a million rows).
bool containsLowerCase(const QString& cell, const QString& needle, bool needleAscii)
{
    if (isAscii(cell))
        return needleAscii && QStringView(cell).contains(needle, Qt::CaseInsensitive);
    return cell.toLower().contains(needle);
}

// Positions are collected first and removed in one pass, so no row is skipped or examined twice and a
// filter over a million rows does not move the rest of the list once per removed row.
void removeWhere(IndexedRowList& list, const QString& text, Cell cell, bool containing)
{
    const QString needle = text.toLower();
    const bool needleAscii = isAscii(needle);
    std::vector<int> positions;
    const int total = list.count();
    for (int row = 0; row < total; ++row) {
        bool contains = false;
        if (cell == Cell::Any) {
            for (int column = 0; column < std::max(1, list.columnTotal()) && !contains; ++column)
                contains =
                    containsLowerCase(column == 0 ? list.text(row) : list.cell(row, column), needle, needleAscii);
        } else {
            contains =
                containsLowerCase(cell == Cell::Text ? list.text(row) : list.subItem(row, 1), needle, needleAscii);
        }
        if (contains == containing)
            positions.push_back(row);
    }
    list.removeRows(std::move(positions));
}
} // namespace

void removeRowsContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::Text, true);
}

void removeRowsNotContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::Text, false);
}

void removeSubItemsContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::FirstSubItem, true);
}

void removeSubItemsNotContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::FirstSubItem, false);
}

void removeRowsWithCellContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::Any, true);
}

void removeRowsWithNoCellContaining(IndexedRowList& list, const QString& text)
{
    removeWhere(list, text, Cell::Any, false);
}
