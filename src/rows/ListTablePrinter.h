#pragma once
// The window's table ("one row per file"): each table row of the row policy becomes a row of a list whose
// first cell is the file's path and whose other cells are the queries' cells. A column stands for one
// query text: a later run with other queries adds columns for the new ones, and its rows leave the
// columns of queries it does not have empty, so no row of an earlier run loses its cells.
//
// A file has one row whatever the runs: a later run over a file the table lists updates that row, its new
// cells joining the old ones (each distinct row once, unless duplicates are kept).

#include "rows/RowPrinter.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <vector>

class IndexedRowList;

class ListTablePrinter final : public RowPrinter {
public:
    explicit ListTablePrinter(IndexedRowList& table);

    // The path's column heading: the command line's table has the same.
    static QString pathHeading();

    // Before a run: the run's queries and their columns' headings (the same length); keepRepeats: a cell
    // updated by this run keeps the rows it had and adds the new ones even when they repeat.
    void beginRun(const QStringList& queries, const QStringList& headings, bool keepRepeats = false);
    void print(const Row& row) override;
    void beginBatch() override;
    void endBatch() override;

    // Called when the list was cleared: its columns go too.
    void forgetColumns();

private:
    // The row listing the path, or -1; the places are found again when the list changed under them.
    int rowOfPath(const QString& path);
    void indexRows();

    IndexedRowList& m_table;
    QStringList m_columnQueries;
    std::vector<int> m_columnOfQuery; // the run's query index -> its column
    QHash<QString, int> m_rowOfPath;
    int m_rowsIndexed = 0; // the list's count when the index was last in step with it
    bool m_keepRepeats = false;
    quint32 m_nextTag = 1;
    QElapsedTimer m_shown;
};
