#include "app/ResultsProgressText.h"

#include "app/ExtractionRun.h"
#include "lists/IndexedRowList.h"

namespace {
const QString kIdleText = QStringLiteral("Progress Bar");
} // namespace

ResultsProgressText::ResultsProgressText(const IndexedRowList& results, std::function<void(const QString&)> show)
    : m_results(results)
    , m_show(std::move(show))
{
    // Rows come only from runs, which show their own count as they go; rows go by removals, filters and
    // clears, which show none.
    connect(&results, &QAbstractItemModel::rowsInserted, this, [this] { m_counting = true; });
    connect(&results, &QAbstractItemModel::rowsRemoved, this, &ResultsProgressText::listShrank);
    connect(&results, &QAbstractItemModel::modelReset, this, &ResultsProgressText::listShrank);
}

void ResultsProgressText::setText(const QString& text)
{
    m_counting = m_counting || m_results.count() > 0;
    m_show(m_counting && text == kIdleText ? rowCountText(m_results.count()) : text);
}

void ResultsProgressText::listShrank()
{
    m_counting = m_counting || m_results.count() > 0;
    if (m_counting)
        m_show(rowCountText(m_results.count()));
}
