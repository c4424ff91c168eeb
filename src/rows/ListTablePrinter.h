#pragma once
// The window's table ("one row per file"): each table row of the row policy becomes a row of a list whose
// first cell is the file's path and whose other cells are the queries' cells. A column stands for one
// query text: a later run with other queries adds columns for the new ones, and its rows leave the
// columns of queries it does not have empty, so no row of an earlier run loses its cells.

#include "rows/RowPrinter.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QStringList>
#include <vector>

class IndexedRowList;

class ListTablePrinter final : public RowPrinter {
public:
    explicit ListTablePrinter(IndexedRowList& table);

    // Before a run: the run's queries and their columns' headings (the same length).
    void beginRun(const QStringList& queries, const QStringList& headings);
    void print(const Row& row) override;
    void beginBatch() override;
    void endBatch() override;

    // Called when the list was cleared: its columns go too.
    void forgetColumns();

private:
    IndexedRowList& m_table;
    QStringList m_columnQueries;
    std::vector<int> m_columnOfQuery; // the run's query index -> its column
    quint32 m_nextTag = 1;
    QElapsedTimer m_shown;
};
