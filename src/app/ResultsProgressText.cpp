/*
 * Shows an operation's progress text on the bar, but once the watched list has had rows it swaps
 * the idle text for that list's row count. Insertions only set the latch m_counting, while
 * removals and resets show the count at once. setList moves the connections to another list.
 */
#include "app/ResultsProgressText.h"

#include "app/ExtractionRun.h"
#include "lists/IndexedRowList.h"

namespace {
const QString kIdleText = QStringLiteral("Progress Bar");
} // namespace

ResultsProgressText::ResultsProgressText(const IndexedRowList& results, std::function<void(const QString&)> show)
    : m_results(&results)
    , m_show(std::move(show))
{
    connectList();
}

void ResultsProgressText::connectList()
{
    // Rows come only from runs, which show their own count as they go; rows go by removals, filters and
    // clears, which show none.
    m_connections << connect(m_results, &QAbstractItemModel::rowsInserted, this, [this] { m_counting = true; })
                  << connect(m_results, &QAbstractItemModel::rowsRemoved, this, &ResultsProgressText::listShrank)
                  << connect(m_results, &QAbstractItemModel::modelReset, this, &ResultsProgressText::listShrank);
}

void ResultsProgressText::setList(const IndexedRowList& results)
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_results = &results;
    connectList();
    listShrank();
}

void ResultsProgressText::setText(const QString& text)
{
    // The latch never resets. Rows already present, as in a list just switched to, also set it.
    m_counting = m_counting || m_results->count() > 0;
    m_show(m_counting && text == kIdleText ? restText() : text);
}

void ResultsProgressText::listShrank()
{
    m_counting = m_counting || m_results->count() > 0;
    if (m_counting)
        m_show(restText());
}

QString ResultsProgressText::restText() const
{
    // An empty list gives the empty text, which empties the bar.
    return m_results->count() > 0 ? rowCountText(m_results->count()) : QString();
}
