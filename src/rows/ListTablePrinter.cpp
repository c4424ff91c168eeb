#include "rows/ListTablePrinter.h"

#include "lists/IndexedRowList.h"

ListTablePrinter::ListTablePrinter(IndexedRowList& table)
    : m_table(table)
{
}

void ListTablePrinter::forgetColumns()
{
    while (m_table.columnTotal() > 1)
        m_table.removeColumn(m_table.columnTotal() - 1);
    m_columnQueries.clear();
    m_nextTag = 1;
}

void ListTablePrinter::beginRun(const QStringList& queries, const QStringList& headings)
{
    if (m_table.columnTotal() == 0)
        m_table.addColumn(QStringLiteral("File"));
    if (m_table.count() == 0)
        forgetColumns();
    m_columnOfQuery.clear();
    for (qsizetype query = 0; query < queries.size(); ++query) {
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
}

void ListTablePrinter::print(const Row& row)
{
    QStringList cells(m_columnQueries.size());
    for (size_t query = 0; query < row.cells.size() && query < m_columnOfQuery.size(); ++query)
        cells[m_columnOfQuery[query] - 1] = row.cells[query];
    m_table.append(row.path, cells, m_nextTag++);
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
    m_table.setUpdatesEnabled(true);
    m_shown.start();
}
