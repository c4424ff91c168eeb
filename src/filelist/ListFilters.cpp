#include "filelist/ListFilters.h"

#include "lists/ReportList.h"

#include <vector>

namespace {
enum class Cell { Text, FirstSubItem };

// Positions are collected first and removed in one pass, so no row is skipped or examined twice and a
// filter over a million rows does not move the rest of the list once per removed row.
void removeWhere(ReportList& list, const QString& text, Cell cell, bool containing)
{
    const QString needle = text.toLower();
    std::vector<int> positions;
    const int total = list.count();
    for (int row = 0; row < total; ++row) {
        const QString value = cell == Cell::Text ? list.text(row) : list.subItem(row, 1);
        if (value.toLower().contains(needle) == containing)
            positions.push_back(row);
    }
    list.removeRows(std::move(positions));
}
} // namespace

void RemoveItemsContaining(ReportList& list, const QString& text)
{
    removeWhere(list, text, Cell::Text, true);
}

void RemoveItemsNotContaining(ReportList& list, const QString& text)
{
    removeWhere(list, text, Cell::Text, false);
}

void RemoveSubItemsContaining(ReportList& list, const QString& text)
{
    removeWhere(list, text, Cell::FirstSubItem, true);
}

void RemoveSubItemsNotContaining(ReportList& list, const QString& text)
{
    removeWhere(list, text, Cell::FirstSubItem, false);
}
