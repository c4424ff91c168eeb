/*
 * Manages the results list's extra columns (file, line, column, query, count and groups) and the
 * choice between the per-match list and the per-file table. It also manages the sort order of
 * whichever list is shown. The constructor ties the results list and the run to one MatchOrigins
 * and gives the run the table. setExtraShown and setPerFile change the columns or the list and
 * then call store, which writes the columns (with user widths) and the arrangement to the
 * settings; restore reads them back. m_sortedColumn and m_order go back to run order whenever
 * columns, the shown list or the rows change.
 */
#include "app/ResultsArrangement.h"

#include "app/ExtractionRun.h"
#include "desktop/SettingsStore.h"
#include "extract/CompiledQueries.h"
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <exception>
#include <QHash>
#include <QtGlobal>

namespace {
// A run records lines and columns, and groups, only while a column shows them (they cost time on every
// match): rows found before stay empty there, and a later run fills only the rows it adds.
const QString kPositionsHint =
    QStringLiteral("Lines and columns are recorded by runs made while Line or Column is shown; rows found before "
                   "are empty here. Clear the list and run again to fill every row.");
const QString kGroupsHint =
    QStringLiteral("Groups are recorded by runs made while Groups is shown; rows found before are empty here. "
                   "Clear the list and run again to fill every row.");

// Maps an extra to the field id its column is keyed by. Count uses the list's own times-found
// field rather than an origin. Groups gives FirstGroup, where group 1's field starts.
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

// Starting width in twips of a newly added column; Line, Column and Count get 900.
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

// The stored name of the row text's column.
const QString kTextColumn = QStringLiteral("Results");

// Column 0 is the row text and never a group; every field from FirstGroup up is a group.
bool isGroupColumn(const IndexedRowList& list, int column)
{
    return column > 0 && list.columnField(column) >= MatchOrigins::FirstGroup;
}
} // namespace

// Group columns match no extra here and give an empty caption, so restore finds no stored width
// for them.
QString ResultsArrangement::captionOfColumn(int column) const
{
    for (Extra extra : kExtras)
        if (extra != Extra::Groups && m_matches.columnField(column) == fieldOf(extra))
            return caption(extra);
    return {};
}

// These captions are also the names stored in the settings, so changing one loses that column on
// the next restore.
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
    // The list reads each row's field columns from m_origins, and the run writes each row's
    // origins into the same object.
    m_matches.setRowFields(&m_origins);
    m_run.setOrigins(&m_origins);
    m_run.setTable(&m_table);
    // A width the user sets is stored with the columns.
    m_widthChanged = QObject::connect(&m_matches, &IndexedRowList::columnWidthChanged, &m_matches, [this](int column) {
        if (m_matches.columnWidthByUser(column))
            store();
    });
}

ResultsArrangement::~ResultsArrangement()
{
    // The lambda captures this, and the connection lives on m_matches, which this object does not
    // own.
    QObject::disconnect(m_widthChanged);
}

void ResultsArrangement::restore(const QStringList& queries)
{
    // Both are read before either is applied: applying one stores both.
    // Each stored column is its caption, followed by ":" and its width in twips where the user set it.
    QHash<QString, int> stored;
    // Example: "File:3600,Line,Groups" gives File→3600, Line→0 and Groups→0, since an absent width
    // section reads as 0.
    for (const QString& column : m_settings.read(Settings::resultsColumns).split(QLatin1Char(','), Qt::SkipEmptyParts))
        stored.insert(column.section(QLatin1Char(':'), 0, 0), column.section(QLatin1Char(':'), 1).toInt());
    // Anything but "file", including a missing setting, means the per-match list.
    const bool perFile = m_settings.read(Settings::resultsArrangement) == QStringLiteral("file");
    // Extras are added in kExtras order, not in the stored order, and each setExtraShown call
    // stores the settings again.
    for (Extra extra : kExtras)
        if (stored.contains(caption(extra)))
            setExtraShown(extra, true, queries);
    // Widths are applied once every column exists; 0 means no user width, so the column keeps its
    // default.
    for (int column = 0; column < m_matches.columnTotal(); ++column) {
        const int twips = stored.value(column == 0 ? kTextColumn : captionOfColumn(column));
        if (twips > 0)
            m_matches.setColumnWidthByUser(column, twips);
    }
    // When perFile equals the current arrangement, setPerFile returns at once without calling
    // m_showList, hence the call below.
    setPerFile(perFile);
    // The window learns the list shown even when the stored arrangement is the one it starts with.
    if (m_showList && !perFile)
        m_showList(shown());
}

IndexedRowList& ResultsArrangement::shown() const
{
    return m_perFile ? m_table : m_matches;
}

void ResultsArrangement::setPerFile(bool perFile)
{
    // An unchanged choice resets no sorting and stores nothing.
    if (perFile == m_perFile)
        return;
    m_perFile = perFile;
    m_run.setTableShown(perFile);
    // The sort state belonged to the list shown before; that list keeps whatever order it has.
    m_sortedColumn = -1;
    m_order = Order::Run;
    store();
    if (m_showList)
        m_showList(shown());
}

bool ResultsArrangement::extraShown(Extra extra) const
{
    if (extra == Extra::Groups) {
        // Groups has no single field, so it counts as shown when any column after the text holds a
        // group field.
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
        // Columns are removed from the right, so a removal never shifts a column still to be
        // checked; hiding Groups removes every group column.
        for (int column = m_matches.columnTotal() - 1; column > 0; --column)
            if (extra == Extra::Groups ? isGroupColumn(m_matches, column)
                                       : m_matches.columnField(column) == fieldOf(extra))
                m_matches.removeColumn(column);
    } else if (extra == Extra::Groups) {
        addGroupColumns(queries);
    } else {
        m_matches.addFieldColumn(caption(extra), fieldOf(extra), widthOf(extra));
        // columnTotal() - 1 is the column just added.
        if (extra == Extra::Line || extra == Extra::Column)
            m_matches.setColumnHint(m_matches.columnTotal() - 1, kPositionsHint);
        // Set on every new column, false for all but File.
        m_matches.setColumnHoldsPaths(m_matches.columnTotal() - 1, extra == Extra::File);
    }
    store();
}

void ResultsArrangement::addGroupColumns(const QStringList& queries)
{
    QStringList trimmed;
    for (const QString& query : queries)
        trimmed << trimSpaces(query);
    // Index 0 of each name list is not read as a group; entries 1 on name groups 1 on, empty where
    // a group has no name.
    const QList<QStringList> names = queryGroupNames(trimmed, makeDefaultRegexEngine);
    // As many columns as the query with most groups has, each headed by its group's name where every query
    // with that group gives it the same name, else by its number: a column holds every query's group.
    qsizetype groups = 1;
    // groups starts at 1, so one group column is added even when no query has a group.
    for (const QStringList& queryNames : names)
        groups = std::max(groups, queryNames.size() - 1);
    for (qsizetype group = 1; group <= groups; ++group) {
        const QString number = QStringLiteral("Group %1").arg(group);
        QString heading;
        for (const QStringList& queryNames : names) {
            if (group >= queryNames.size())
                continue;
            const QString name = queryNames.value(group).isEmpty() ? number : queryNames.value(group);
            // Example: two queries naming group 1 "year" head it "year"; if the second names it
            // "y", the heading becomes "Group 1" and stays so.
            heading = heading.isEmpty() || heading == name ? name : number;
        }
        // Empty only when no query has this group, i.e. the forced single column.
        if (heading.isEmpty())
            heading = number;
        // Group g reads field FirstGroup + g - 1.
        m_matches.addFieldColumn(heading, MatchOrigins::FirstGroup + static_cast<int>(group) - 1,
                                 widthOf(Extra::Groups));
        m_matches.setColumnHint(m_matches.columnTotal() - 1, kGroupsHint);
    }
}

ResultsArrangement::Order ResultsArrangement::headingClicked(int column)
{
    IndexedRowList& list = shown();
    // Clicks cycle: a new column sorts ascending, then descending, then the run's order.
    if (column != m_sortedColumn) {
        m_sortedColumn = column;
        m_order = Order::Ascending;
    } else if (m_order == Order::Ascending) {
        m_order = Order::Descending;
    } else {
        // Third click on the same column.
        restoreRunOrder();
        return m_order;
    }
    // Busy is shown around the sort, which walks every row of the list.
    if (m_showBusy)
        m_showBusy(true);
    list.sortByColumn(column, m_order == Order::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (m_showBusy)
        m_showBusy(false);
    return m_order;
}

void ResultsArrangement::restoreRunOrder()
{
    if (m_showBusy)
        m_showBusy(true);
    // Sorting by the rows' tag is what this class uses for the run's order.
    shown().sortByTag();
    if (m_showBusy)
        m_showBusy(false);
    m_sortedColumn = -1;
    m_order = Order::Run;
}

void ResultsArrangement::clearAll()
{
    // Both lists are emptied together, so the sort state of either no longer applies.
    m_matches.clear();
    m_table.clear();
    // The run forgets the table's columns, so its next run builds them again.
    m_run.tableCleared();
    m_sortedColumn = -1;
    m_order = Order::Run;
}

void ResultsArrangement::store()
{
    QStringList columns;
    // Only user-set widths are written, as "name:twips"; restore reads a bare name as width 0.
    const auto withWidth = [this](const QString& name, int column) {
        return m_matches.columnWidthByUser(column)
                   ? name + QLatin1Char(':') + QString::number(m_matches.columnWidthTwips(column))
                   : name;
    };
    // The text column is stored only when the user sized it, under kTextColumn.
    if (m_matches.columnWidthByUser(0))
        columns << withWidth(kTextColumn, 0);
    for (Extra extra : kExtras)
        if (extraShown(extra)) {
            // Groups is stored as a bare caption: with column -1, the widths of group columns are
            // never stored.
            const int column = extra == Extra::Groups ? -1 : m_matches.columnOfField(fieldOf(extra));
            columns << (column > 0 ? withWidth(caption(extra), column) : caption(extra));
        }
    // A choice that cannot be stored still applies; the window has no error report for a menu entry.
    try {
        m_settings.store(Settings::resultsColumns, columns.join(QLatin1Char(',')));
        m_settings.store(Settings::resultsArrangement, m_perFile ? QStringLiteral("file") : QStringLiteral("match"));
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}
