/*
 * Carries out the query list's commands: adding a typed pattern, removing the selected one (also
 * with the Delete key), clearing, loading from list files, restoring from the settings, and
 * setting or removing a row's result template. Each change made by hand is written back to the
 * settings with saveRegexListSetting. Inserted rows are checked with checkQuery as they arrive
 * while m_checkAdded is on; loading turns it off so that its rejections come in one message at the
 * end, and restoring turns it off without any report.
 */
#include "queries/QueryListActions.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "extract/CompiledQueries.h"
#include "kernel/AppTitle.h"
#include "kernel/MousePointer.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFileLoader.h"
#include "rows/RowTemplate.h"

#include <algorithm>
#include <QScopeGuard>
#include <QtCore/qnamespace.h>

QueryListActions::QueryListActions(IndexedRowList& queries, Dialogs& dialogs, SettingsStore& settings,
                                   ErrorReport& errors)
    : m_queries(queries)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_errors(errors)
{
    // The inserted range arrives inclusive, first to last, and goes straight to the check.
    QObject::connect(&m_queries, &QAbstractItemModel::rowsInserted, &m_queries,
                     [this](const QModelIndex&, int first, int last) { reportRejectedRows(first, last); });
}

void QueryListActions::reportRejectedRows(int first, int last)
{
    if (!m_checkAdded)
        return;
    QStringList rejected;
    // The bound on count keeps the loop inside the list even when last goes past its end.
    for (int row = first; row <= last && row < m_queries.count(); ++row) {
        const QString rejection = checkQuery(m_queries.text(row));
        if (!rejection.isEmpty())
            rejected << rejection;
    }
    if (!rejected.isEmpty())
        m_dialogs.messageBox(QStringLiteral("Not a valid regular expression; a run leaves it out:\n") +
                                 rejected.join(QLatin1Char('\n')),
                             MessageButtons::Ok, MessageIcon::Warning, applicationTitle());
}

void QueryListActions::addRegexItem()
{
    // Each numbered step below runs through this Steps object, which holds the error report and
    // this command's location text.
    Steps step(m_errors, locationText(ReportLocation::addRegexItem));
    QString pattern;
    step(100, [this, &pattern] { pattern = m_dialogs.prompt(QStringLiteral("Enter text:")); });
    // Kept exactly as typed, a pattern already listed included. An answer of spaces only is refused like an
    // empty one: the run trims spaces off a query, and the empty query would give a row at every position.
    const bool onlySpaces = std::all_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == u' '; });
    // all_of holds on an empty range, so an empty answer is refused too; "   " is refused, while "
    // a " is kept with its spaces. The list is saved either way.
    if (!onlySpaces)
        step(102, [this, &pattern] { m_queries.append(pattern); });
    step(104, [this] { saveRegexListSetting(m_queries, m_settings); });
}

void QueryListActions::removeSelectedRegexItem()
{
    Steps step(m_errors, locationText(ReportLocation::removeRegexItem));
    step(100, [this] {
        // Nothing is removed from an empty list or when no row is selected (selectedRow below 0).
        if (m_queries.count() > 0 && m_queries.selectedRow() >= 0)
            m_queries.removeAt(m_queries.selectedRow());
    });
    step(102, [this] { saveRegexListSetting(m_queries, m_settings); });
}

void QueryListActions::keyDown(int key, const PointerHost& pointer)
{
    // A run in progress may be reading the queries while it yields.
    if (key != Qt::Key_Delete || pointer.isBusy() || m_queries.count() == 0 || m_queries.selectedRow() < 0)
        return;
    // Reached only when the list is idle, non-empty and has a selection.
    removeSelectedRegexItem();
}

void QueryListActions::clearAllItems()
{
    Steps step(m_errors, locationText(ReportLocation::clearRegexItems));
    // Clearing inserts no rows, so nothing is checked; only the now empty list is saved.
    step(100, [this] { m_queries.clear(); });
    step(102, [this] { saveRegexListSetting(m_queries, m_settings); });
}

void QueryListActions::loadRegexItems()
{
    // Loaded rows reach the stored list only with the next change made by hand.
    Steps step(m_errors, locationText(ReportLocation::loadRegexItems));
    // The lines come one by one; the rejected ones are told in one message at the end.
    const int before = m_queries.count();
    // With checking off, the rowsInserted connection stays silent while the files load row by row.
    m_checkAdded = false;
    {
        // The guard turns checking back on when the block ends, even if loading throws.
        const auto checkAgain = qScopeGuard([this] { m_checkAdded = true; });
        loadChosenListFiles(m_queries, m_dialogs, step);
    }
    // With 3 rows before and 2 loaded, rows 3 to 4 are checked; with none loaded, last is 2, below
    // first, and nothing is checked.
    reportRejectedRows(before, m_queries.count() - 1);
}

void QueryListActions::restoreRegexList()
{
    // Rows restored from the settings are neither checked nor reported.
    m_checkAdded = false;
    const auto checkAgain = qScopeGuard([this] { m_checkAdded = true; });
    loadRegexListSetting(m_queries, m_settings);
}

QString QueryListActions::selectedTemplate() const
{
    const int row = m_queries.selectedRow();
    // Sub-item 1 holds the row's template; no valid selection gives the empty string.
    return row >= 0 && row < m_queries.count() ? m_queries.subItem(row, 1) : QString();
}

void QueryListActions::setResultTemplate()
{
    Steps step(m_errors, locationText(ReportLocation::setResultTemplate));
    const int row = m_queries.selectedRow();
    if (row < 0 || row >= m_queries.count()) {
        step(100, [this] { m_dialogs.tell(QStringLiteral("Select a query first.")); });
        return;
    }
    QString answer;
    // The box opens filled with the row's current template.
    step(102, [&] {
        answer = m_dialogs.prompt(QStringLiteral("Result template for the query ") + m_queries.text(row) +
                                      QStringLiteral(" ($0 the match, $1 or ${name} a group, $$ a dollar sign):"),
                                  selectedTemplate());
    });
    // A cancelled box gives the empty answer too, so the empty answer changes nothing (see removeResultTemplate).
    if (answer.isEmpty())
        return;
    QString error;
    // The template is parsed before it is stored; on failure error holds the reason shown to the
    // user.
    if (!RowTemplate::parse(answer, error)) {
        step(104, [&] { m_dialogs.tell(QStringLiteral("Not a valid result template: ") + error); });
        return;
    }
    // The row is checked again after the boxes, in case the list got shorter meanwhile.
    if (row >= m_queries.count())
        return;
    // The row's sub-items are replaced by the single template.
    m_queries.setSubItems(row, {answer});
    step(106, [this] { saveRegexListSetting(m_queries, m_settings); });
}

void QueryListActions::removeResultTemplate()
{
    Steps step(m_errors, locationText(ReportLocation::setResultTemplate));
    const int row = m_queries.selectedRow();
    // Without a selection or without a template there is nothing to remove, and nothing is saved.
    if (row < 0 || row >= m_queries.count() || m_queries.subItem(row, 1).isEmpty())
        return;
    // Empty sub-items leave the row with no template, which selectedTemplate then gives as the
    // empty string.
    m_queries.setSubItems(row, {});
    step(108, [this] { saveRegexListSetting(m_queries, m_settings); });
}
