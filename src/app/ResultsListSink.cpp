#include "app/ResultsListSink.h"

#include "lists/IndexedRowList.h"

ResultsListSink::ResultsListSink(IndexedRowList& results)
    : m_results(results)
{
    if (!m_results.isIndexed())
        m_results.setIndexed(true);
}

namespace {
// The text as a QString without a copy: enough for a look-up, which keeps nothing.
QString borrowed(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}
} // namespace

bool ResultsListSink::resultExists(QStringView text)
{
    return m_results.containsText(borrowed(text));
}

void ResultsListSink::appendResult(QStringView text)
{
    m_results.append(text);
}

bool ResultsListSink::appendResultIfNew(QStringView text)
{
    // Most matches of a run are repeats: only a new row is copied.
    if (m_results.containsText(borrowed(text)))
        return false;
    m_results.append(text);
    return true;
}

void ResultsListSink::setListUpdatesEnabled(bool enabled)
{
    // Rows reach the view at most ten times a second. Each time costs the view work for every row it holds
    // (a table keeps an entry per row for its row heading), so a run that showed its rows after every piece
    // spent more time in the view than in the search. The run shows every row when it ends.
    constexpr qint64 kShowIntervalMs = 100;
    if (enabled && m_shown.isValid() && !m_shown.hasExpired(kShowIntervalMs))
        return;
    m_results.setUpdatesEnabled(enabled);
    if (enabled)
        m_shown.start();
}
