/*
 * Turns each file's table row into one row of a list keyed by path. beginRun maps the run's
 * queries to columns, reusing a column of the same query text and adding one otherwise, and
 * indexes the list's paths. print spreads a row's cells into those columns, then either appends a
 * new list row, tagged from a counter, or joins the cells into the row the file already has. The
 * path index is built again whenever the list's rows moved, and batches turn the view's updates
 * off and back on.
 */
#include "rows/ListTablePrinter.h"

#include "lists/IndexedRowList.h"

namespace {
const QString kRowSeparator = QStringLiteral("; ");

// A cell a later run gives for a file the table lists: the old rows, then the new ones the cell lacks.
QString joinedCell(const QString& old, const QString& added, bool keepRepeats)
{
    // Without repeats kept, rows join as a set: old "a; b" and added "b; c" give "a; b; c", while
    // added "a" alone returns old unchanged.
    if (old.isEmpty() || keepRepeats)
        return old.isEmpty() ? added : added.isEmpty() ? old : old + kRowSeparator + added;
    QStringList rows = old.split(kRowSeparator);
    bool grew = false;
    // An empty added cell splits into nothing, so it never adds a row.
    for (const QString& row : added.split(kRowSeparator, Qt::SkipEmptyParts))
        if (!rows.contains(row)) {
            rows << row;
            grew = true;
        }
    return grew ? rows.join(kRowSeparator) : old;
}
} // namespace

ListTablePrinter::ListTablePrinter(IndexedRowList& table)
    : m_table(table)
{
}

QString ListTablePrinter::pathHeading()
{
    return QStringLiteral("path");
}

void ListTablePrinter::forgetColumns()
{
    // Column 0, the path, stays; the others go from the last one down.
    while (m_table.columnTotal() > 1)
        m_table.removeColumn(m_table.columnTotal() - 1);
    m_columnQueries.clear();
    m_rowOfPath.clear();
    m_rowsIndexed = 0;
    m_nextTag = 1;
}

void ListTablePrinter::beginRun(const QStringList& queries, const QStringList& headings, bool keepRepeats)
{
    if (m_table.columnTotal() == 0) {
        m_table.addColumn(pathHeading());
        m_table.setColumnHoldsPaths(0, true);
    }
    // An empty list drops the earlier runs' columns, so a new run builds its columns afresh.
    if (m_table.count() == 0)
        forgetColumns();
    m_keepRepeats = keepRepeats;
    m_columnOfQuery.clear();
    for (qsizetype query = 0; query < queries.size(); ++query) {
        // m_columnOfQuery holds columns from 1, since column 0 is the path. With queries "x", "x"
        // and one column for "x", the first takes it; the second finds it taken, searches on,
        // finds none and gets a new column.
        qsizetype place = m_columnQueries.indexOf(queries[query]);
        // The same query twice in one run: a column each, as the command line's table has.
        while (place >= 0 &&
               std::find(m_columnOfQuery.begin(), m_columnOfQuery.end(), int(place) + 1) != m_columnOfQuery.end())
            place = m_columnQueries.indexOf(queries[query], place + 1);
        if (place < 0) {
            m_columnQueries << queries[query];
            place = m_columnQueries.size() - 1;
            m_table.addColumn(headings.value(query), IndexedRowList::kDataSubItem);
            m_table.setColumnWidthTwips(m_table.columnTotal() - 1, 2400);
        }
        m_columnOfQuery.push_back(static_cast<int>(place) + 1);
    }
    // Rows may have changed between runs, so the index is built again each run.
    indexRows();
}

void ListTablePrinter::indexRows()
{
    m_rowOfPath.clear();
    m_rowOfPath.reserve(m_table.count());
    // A path listed twice keeps its last row in the index.
    for (int row = 0; row < m_table.count(); ++row)
        m_rowOfPath.insert(m_table.text(row), row);
    m_rowsIndexed = m_table.count();
}

int ListTablePrinter::rowOfPath(const QString& path)
{
    // A miss is trusted only while the list's count matches the count at indexing; otherwise the
    // index is built again and searched again.
    int row = m_rowOfPath.value(path, -1);
    // Rows removed or sorted since the index was made move the places: the index is made again.
    if (row >= m_table.count() || (row >= 0 && m_table.text(row) != path) ||
        (row < 0 && m_rowsIndexed != m_table.count())) {
        indexRows();
        row = m_rowOfPath.value(path, -1);
    }
    return row;
}

void ListTablePrinter::print(const Row& row)
{
    // The cells cover the columns of every run so far, and columns of queries this run lacks stay
    // empty.
    QStringList cells(m_columnQueries.size());
    for (size_t query = 0; query < row.cells.size() && query < m_columnOfQuery.size(); ++query)
        cells[m_columnOfQuery[query] - 1] = row.cells[query];
    const QString path = row.path.toString();
    const int listed = rowOfPath(path);
    if (listed < 0) {
        // The new row goes at the end, so the index and its count are updated in place rather than
        // rebuilt.
        m_rowOfPath.insert(path, m_table.count());
        m_table.append(path, cells, m_nextTag++);
        ++m_rowsIndexed;
        return;
    }
    for (qsizetype column = 0; column < cells.size(); ++column)
        cells[column] = joinedCell(m_table.subItem(listed, static_cast<int>(column) + 1), cells[column], m_keepRepeats);
    m_table.setSubItems(listed, cells);
}

void ListTablePrinter::beginBatch()
{
    m_table.setUpdatesEnabled(false);
}

void ListTablePrinter::endBatch()
{
    // As the results list: rows reach the view at most ten times a second.
    constexpr qint64 kShowIntervalMs = 100;
    if (m_shown.isValid() && !m_shown.hasExpired(kShowIntervalMs))
        return;
    // Reached only on the first batch or once 100 ms have passed; otherwise updates stay off until
    // a later batch ends.
    m_table.setUpdatesEnabled(true);
    m_shown.start();
}
