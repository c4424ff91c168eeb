#include "rows/ListPrinter.h"

#include "lists/IndexedRowList.h"
#include "rows/MatchOrigins.h"

ListPrinter::ListPrinter(IndexedRowList& results, MatchOrigins* origins)
    : m_results(results)
    , m_origins(origins)
{
    if (!m_results.isIndexed())
        m_results.setIndexed(true);
}

bool ListPrinter::admit(QStringView row)
{
    // The text as a QString without a copy: enough for a look-up, which keeps nothing. Most matches of a run
    // are repeats: only a new row is copied, by print().
    return m_results.admitText(QString::fromRawData(row.data(), row.size()));
}

void ListPrinter::print(const Row& row)
{
    const quint32 tag = m_origins && row.match ? m_origins->record(*row.match) : 0;
    m_results.append(row.text, tag);
}

void ListPrinter::beginBatch()
{
    m_results.setUpdatesEnabled(false);
}

void ListPrinter::endBatch()
{
    // Rows reach the view at most ten times a second. Each time costs the view work for every row it holds
    // (a table keeps an entry per row for its row heading), so a run that showed its rows after every piece
    // spent more time in the view than in the search. The run shows every row when it ends.
    constexpr qint64 kShowIntervalMs = 100;
    if (m_shown.isValid() && !m_shown.hasExpired(kShowIntervalMs))
        return;
    m_results.setUpdatesEnabled(true);
    m_shown.start();
}
