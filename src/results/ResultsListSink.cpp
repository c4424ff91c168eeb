/*
 * Passes result rows into a ReportList and adds a row only when its text is not already there if
 * asked to; headings and pausing the redraw go straight to the list.
 */
#include "results/ResultsListSink.h"

#include "lists/ReportList.h"

ResultsListSink::ResultsListSink(ReportList& results)
    : m_results(results)
{
    // The list is put in indexed mode here, when it is not already, before any row arrives.
    if (!m_results.isIndexed())
        m_results.setIndexed(true);
}

bool ResultsListSink::resultExists(QStringView text)
{
    return m_results.containsText(text.toString());
}

void ResultsListSink::appendResult(QStringView text)
{
    m_results.append(text.toString());
}

void ResultsListSink::appendResultIfNew(QStringView text)
{
    // One copy serves the look-up and, when new, the row itself.
    QString row = text.toString();
    if (!m_results.containsText(row))
        m_results.append(row);
}

void ResultsListSink::setHeading(const QString& heading)
{
    m_results.setHeading(0, heading);
}

void ResultsListSink::setListUpdatesEnabled(bool enabled)
{
    m_results.setUpdatesEnabled(enabled);
}
