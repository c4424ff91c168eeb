#pragma once
// The list filters: remove, in one go, every row whose first cell (or first sub-item) contains, or does not
// contain, a text, ignoring case. The file list's filter buttons and the results list's use them; they only
// remove rows and show nothing.

#include <QString>

class IndexedRowList;

// Containment compares the lower-case forms of the cell and of the text. An empty text is contained in every
// cell; the buttons never pass one. A row without a sub-item has an empty cell there.
void removeRowsContaining(IndexedRowList& list, const QString& text);
void removeRowsNotContaining(IndexedRowList& list, const QString& text);
void removeSubItemsContaining(IndexedRowList& list, const QString& text);
void removeSubItemsNotContaining(IndexedRowList& list, const QString& text);
// The same over every cell the list shows (its columns: sub-items, and fields such as a result's file): a row
// is kept or removed by whether any shown cell contains the text.
void removeRowsWithCellContaining(IndexedRowList& list, const QString& text);
void removeRowsWithNoCellContaining(IndexedRowList& list, const QString& text);
