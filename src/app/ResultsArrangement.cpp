#include "app/ResultsArrangement.h"

#include "app/ExtractionRun.h"
#include "desktop/SettingsStore.h"
#include "extract/CompiledQueries.h"
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <exception>
#include <QtGlobal>

namespace {
int fieldOf(ResultsArrangement::Extra extra)
{
    switch (extra) {
    case ResultsArrangement::Extra::File:
        return MatchOrigins::File;
    case ResultsArrangement::Extra::Line:
        return MatchOrigins::Line;
    case ResultsArrangement::Extra::Column:
        return MatchOrigins::Column;
    case ResultsArrangement::Extra::Query:
        return MatchOrigins::Query;
    case ResultsArrangement::Extra::Count:
        return IndexedRowList::kTimesFound;
    case ResultsArrangement::Extra::Groups:
        break;
    }
    return MatchOrigins::FirstGroup;
}

int widthOf(ResultsArrangement::Extra extra)
{
    switch (extra) {
    case ResultsArrangement::Extra::File:
        return 3600;
    case ResultsArrangement::Extra::Query:
        return 2400;
    case ResultsArrangement::Extra::Groups:
        return 1800;
    default:
        return 900;
    }
}

bool isGroupColumn(const IndexedRowList& list, int column)
{
    return column > 0 && list.columnField(column) >= MatchOrigins::FirstGroup;
}
} // namespace

QString ResultsArrangement::caption(Extra extra)
{
    switch (extra) {
    case Extra::File:
        return QStringLiteral("File");
    case Extra::Line:
        return QStringLiteral("Line");
    case Extra::Column:
        return QStringLiteral("Column");
    case Extra::Query:
        return QStringLiteral("Query");
    case Extra::Groups:
        return QStringLiteral("Groups");
    case Extra::Count:
        return QStringLiteral("Count");
    }
    return {};
}

ResultsArrangement::ResultsArrangement(IndexedRowList& matches, IndexedRowList& table, ExtractionRun& run,
                                       SettingsStore& settings)
    : m_matches(matches)
    , m_table(table)
    , m_run(run)
    , m_settings(settings)
{
    m_matches.setRowFields(&m_origins);
    m_run.setOrigins(&m_origins);
    m_run.setTable(&m_table);
}

void ResultsArrangement::restore(const QStringList& queries)
{
    // Both are read before either is applied: applying one stores both.
    const QStringList columns = m_settings.read(Settings::resultsColumns).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool perFile = m_settings.read(Settings::resultsArrangement) == QStringLiteral("file");
    for (Extra extra : kExtras)
        if (columns.contains(caption(extra)))
            setExtraShown(extra, true, queries);
    setPerFile(perFile);
}

IndexedRowList& ResultsArrangement::shown() const
{
    return m_perFile ? m_table : m_matches;
}

void ResultsArrangement::setPerFile(bool perFile)
{
    if (perFile == m_perFile)
        return;
    m_perFile = perFile;
    m_run.setTableShown(perFile);
    m_sortedColumn = -1;
    m_order = Order::Run;
    store();
    if (m_showList)
        m_showList(shown());
}

bool ResultsArrangement::extraShown(Extra extra) const
{
    if (extra == Extra::Groups) {
        for (int column = 1; column < m_matches.columnTotal(); ++column)
            if (isGroupColumn(m_matches, column))
                return true;
        return false;
    }
    return m_matches.columnOfField(fieldOf(extra)) > 0;
}

void ResultsArrangement::setExtraShown(Extra extra, bool shown, const QStringList& queries)
{
    if (shown == extraShown(extra))
        return;
    // A sorted column that goes would leave its sign on another.
    m_sortedColumn = -1;
    m_order = Order::Run;
    if (!shown) {
        for (int column = m_matches.columnTotal() - 1; column > 0; --column)
            if (extra == Extra::Groups ? isGroupColumn(m_matches, column)
                                       : m_matches.columnField(column) == fieldOf(extra))
                m_matches.removeColumn(column);
    } else if (extra == Extra::Groups) {
        addGroupColumns(queries);
    } else {
        m_matches.addFieldColumn(caption(extra), fieldOf(extra), widthOf(extra));
    }
    store();
}

void ResultsArrangement::addGroupColumns(const QStringList& queries)
{
    QStringList trimmed;
    for (const QString& query : queries)
        trimmed << trimSpaces(query);
    const QList<QStringList> names = queryGroupNames(trimmed, makeDefaultRegexEngine);
    // As many columns as the query with most groups has, each headed by the first name given to that group.
    qsizetype groups = 1;
    for (const QStringList& queryNames : names)
        groups = std::max(groups, queryNames.size() - 1);
    for (qsizetype group = 1; group <= groups; ++group) {
        QString heading = QStringLiteral("Group %1").arg(group);
        for (const QStringList& queryNames : names)
            if (!queryNames.value(group).isEmpty()) {
                heading = queryNames.value(group);
                break;
            }
        m_matches.addFieldColumn(heading, MatchOrigins::FirstGroup + static_cast<int>(group) - 1,
                                 widthOf(Extra::Groups));
    }
}

ResultsArrangement::Order ResultsArrangement::headingClicked(int column)
{
    IndexedRowList& list = shown();
    if (column != m_sortedColumn) {
        m_sortedColumn = column;
        m_order = Order::Ascending;
    } else if (m_order == Order::Ascending) {
        m_order = Order::Descending;
    } else {
        restoreRunOrder();
        return m_order;
    }
    list.sortByColumn(column, m_order == Order::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return m_order;
}

void ResultsArrangement::restoreRunOrder()
{
    shown().sortByTag();
    m_sortedColumn = -1;
    m_order = Order::Run;
}

void ResultsArrangement::clearAll()
{
    m_matches.clear();
    m_table.clear();
    m_run.tableCleared();
    m_sortedColumn = -1;
    m_order = Order::Run;
}

void ResultsArrangement::store()
{
    QStringList columns;
    for (Extra extra : kExtras)
        if (extraShown(extra))
            columns << caption(extra);
    // A choice that cannot be stored still applies; the window has no error report for a menu entry.
    try {
        m_settings.store(Settings::resultsColumns, columns.join(QLatin1Char(',')));
        m_settings.store(Settings::resultsArrangement, m_perFile ? QStringLiteral("file") : QStringLiteral("match"));
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}
