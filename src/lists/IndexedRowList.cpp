#include "lists/IndexedRowList.h"

#include <algorithm>

IndexedRowList::IndexedRowList(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void IndexedRowList::addColumn(const QString& heading)
{
    const int column = columnTotal();
    beginInsertColumns({}, column, column);
    m_columns.push_back({heading, 1440});
    endInsertColumns();
}

QString IndexedRowList::heading(int column) const
{
    if (column < 0 || column >= columnTotal())
        return {};
    return m_columns[static_cast<size_t>(column)].heading;
}

void IndexedRowList::setHeading(int column, const QString& heading)
{
    if (column < 0 || column >= columnTotal())
        return;
    m_columns[static_cast<size_t>(column)].heading = heading;
    emit headingChanged(column);
}

int IndexedRowList::columnWidthTwips(int column) const
{
    if (column < 0 || column >= columnTotal())
        return 0;
    return m_columns[static_cast<size_t>(column)].widthTwips;
}

void IndexedRowList::setColumnWidthTwips(int column, int twips)
{
    if (column < 0 || column >= columnTotal())
        return;
    m_columns[static_cast<size_t>(column)].widthTwips = twips;
    emit columnWidthChanged(column, twips);
}

QString IndexedRowList::subItem(int row, int index) const
{
    const QStringList* items = m_rows[static_cast<size_t>(row)].subItems.get();
    if (!items || index < 1 || index > items->size())
        return {};
    return (*items)[index - 1];
}

int IndexedRowList::subItemCount(int row) const
{
    const QStringList* items = m_rows[static_cast<size_t>(row)].subItems.get();
    return items ? static_cast<int>(items->size()) : 0;
}

void IndexedRowList::append(const QString& text)
{
    append(text, {});
}

void IndexedRowList::append(const QString& text, const QStringList& subItems)
{
    m_rows.push_back({text, subItems.isEmpty() ? nullptr : std::make_unique<QStringList>(subItems)});
    if (m_updatesEnabled)
        publishPending();
}

void IndexedRowList::appendMany(const QStringList& texts)
{
    for (const QString& text : texts)
        m_rows.push_back({text, nullptr});
    if (m_updatesEnabled)
        publishPending();
}

void IndexedRowList::publishPending()
{
    const int total = count();
    if (total == m_published)
        return;
    beginInsertRows({}, m_published, total - 1);
    m_published = total;
    endInsertRows();
}

void IndexedRowList::setText(int row, const QString& text)
{
    Row& target = m_rows[static_cast<size_t>(row)];
    // A row not yet in the index joins it with its new text later.
    const bool indexed = static_cast<size_t>(row) < m_indexedRows;
    if (indexed)
        indexRemove(target.text);
    target.text = text;
    if (indexed)
        indexAdd(text);
    if (row < m_published)
        emit dataChanged(index(row, 0), index(row, 0));
}

void IndexedRowList::swapRows(int first, int second)
{
    if (first == second)
        return;
    Row& a = m_rows[static_cast<size_t>(first)];
    Row& b = m_rows[static_cast<size_t>(second)];
    // A swap across the end of the indexed rows changes the text counted at the indexed place.
    const bool aIndexed = static_cast<size_t>(first) < m_indexedRows;
    if (aIndexed != (static_cast<size_t>(second) < m_indexedRows)) {
        indexRemove(aIndexed ? a.text : b.text);
        indexAdd(aIndexed ? b.text : a.text);
    }
    std::swap(a, b);
    const int last = columnTotal() - 1;
    for (int row : {first, second})
        if (row < m_published)
            emit dataChanged(index(row, 0), index(row, std::max(last, 0)));
}

void IndexedRowList::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    publishPending();
    beginRemoveRows({}, row, row);
    if (static_cast<size_t>(row) < m_indexedRows) {
        indexRemove(m_rows[static_cast<size_t>(row)].text);
        --m_indexedRows;
    }
    m_rows.erase(m_rows.begin() + row);
    m_published = count();
    endRemoveRows();
    if (m_selected == row)
        setSelectedRow(-1);
    else if (m_selected > row)
        setSelectedRow(m_selected - 1);
}

void IndexedRowList::removeRows(std::vector<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.erase(std::remove_if(positions.begin(), positions.end(), [this](int p) { return p < 0 || p >= count(); }),
                    positions.end());
    if (positions.empty())
        return;
    if (positions.size() == 1) {
        removeAt(positions.front());
        return;
    }
    publishPending();
    // One reset instead of a signal per row: a filter may drop most of a million rows.
    beginResetModel();
    // Dropping most rows one by one from the index costs more than indexing the rows that stay.
    const bool reindex = m_indexed && positions.size() * 2 > m_rows.size();
    if (reindex)
        m_index.clear();
    const int oldSelected = m_selected;
    int newSelected = -1;
    size_t next = 0;
    size_t write = 0;
    size_t stillIndexed = 0; // rows kept from the indexed ones
    for (size_t read = 0; read < m_rows.size(); ++read) {
        const bool indexed = read < m_indexedRows;
        if (next < positions.size() && static_cast<size_t>(positions[next]) == read) {
            ++next;
            if (indexed && !reindex)
                indexRemove(m_rows[read].text);
            continue;
        }
        if (indexed)
            ++stillIndexed;
        if (static_cast<int>(read) == oldSelected)
            newSelected = static_cast<int>(write);
        if (write != read)
            m_rows[write] = std::move(m_rows[read]);
        ++write;
    }
    m_rows.resize(write);
    m_indexedRows = stillIndexed;
    if (reindex)
        rebuildIndex();
    m_published = count();
    m_selected = newSelected;
    endResetModel();
    emit selectedRowChanged(m_selected);
}

void IndexedRowList::clear()
{
    beginResetModel();
    // The index first: the rows then free their texts in the order they were made, which is much quicker
    // for the allocator than the hash's order.
    m_index.clear();
    m_indexedRows = 0;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_published = 0;
    m_selected = -1;
    endResetModel();
    emit selectedRowChanged(-1);
}

bool IndexedRowList::containsText(const QString& text) const
{
    if (m_indexed) {
        catchUpIndex();
        return m_index.contains(text);
    }
    return std::any_of(m_rows.begin(), m_rows.end(), [&text](const Row& row) { return row.text == text; });
}

void IndexedRowList::setIndexed(bool indexed)
{
    m_indexed = indexed;
    rebuildIndex();
}

void IndexedRowList::indexAdd(const QString& text)
{
    if (m_indexed)
        ++m_index[text];
}

void IndexedRowList::indexRemove(const QString& text)
{
    if (!m_indexed)
        return;
    auto it = m_index.find(text);
    if (it == m_index.end())
        return;
    if (--it.value() == 0)
        m_index.erase(it);
}

void IndexedRowList::rebuildIndex()
{
    m_index.clear();
    m_indexedRows = 0;
    if (!m_indexed)
        return;
    m_index.reserve(static_cast<qsizetype>(m_rows.size()));
    catchUpIndex();
}

void IndexedRowList::catchUpIndex() const
{
    if (!m_indexed)
        return;
    for (; m_indexedRows < m_rows.size(); ++m_indexedRows)
        ++m_index[m_rows[m_indexedRows].text];
}

void IndexedRowList::setSelectedRow(int row)
{
    if (row < -1 || row >= count())
        row = -1;
    if (row == m_selected)
        return;
    m_selected = row;
    emit selectedRowChanged(row);
}

void IndexedRowList::setUpdatesEnabled(bool enabled)
{
    m_updatesEnabled = enabled;
    if (enabled)
        publishPending();
}

int IndexedRowList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_published;
}

int IndexedRowList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnTotal();
}

QVariant IndexedRowList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_published || role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return text(index.row());
    return subItem(index.row(), index.column());
}

QVariant IndexedRowList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return heading(section);
}
