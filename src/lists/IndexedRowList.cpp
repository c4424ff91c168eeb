/*
 * A table model whose rows keep their first-column text in shared text blocks, along with an
 * optional sub-item list and a tag handed to a field source. Appended rows stay pending until
 * publishPending announces them in one insert, and views see only the published ones. An optional
 * hash index counts rows per text, catches up lazily on rows added since it last ran, and also
 * counts texts that admitText turned away. Removals and text changes record the characters they
 * strand, and compactTextsIfWasteful copies the live texts to new blocks and rebuilds the index
 * once most of the held text is dead.
 */
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <numeric>

IndexedRowList::IndexedRowList(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void IndexedRowList::addColumn(const QString& heading, int field)
{
    const int column = columnTotal();
    beginInsertColumns({}, column, column);
    Column added;
    added.heading = heading;
    added.field = field;
    m_columns.push_back(added);
    endInsertColumns();
}

// Like addColumn, but the column starts with a stored width, where addColumn leaves widthTwips at
// the Column default.
void IndexedRowList::addFieldColumn(const QString& heading, int field, int widthTwips)
{
    const int column = columnTotal();
    beginInsertColumns({}, column, column);
    Column added;
    added.heading = heading;
    added.widthTwips = widthTwips;
    added.field = field;
    m_columns.push_back(added);
    endInsertColumns();
}

void IndexedRowList::removeColumn(int column)
{
    if (column < 0 || column >= columnTotal())
        return;
    beginRemoveColumns({}, column, column);
    m_columns.erase(m_columns.begin() + column);
    endRemoveColumns();
}

// An out-of-range column gives kSubItem, so cell() reads it as a sub-item column.
int IndexedRowList::columnField(int column) const
{
    if (column < 0 || column >= columnTotal())
        return kSubItem;
    return m_columns[static_cast<size_t>(column)].field;
}

// Gives the first column showing field, or -1 when no column does.
int IndexedRowList::columnOfField(int field) const
{
    for (int column = 0; column < columnTotal(); ++column)
        if (m_columns[static_cast<size_t>(column)].field == field)
            return column;
    return -1;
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

// The width is marked as the user's before it is set, so listeners of columnWidthChanged already
// see the mark.
void IndexedRowList::setColumnWidthByUser(int column, int twips)
{
    if (column < 0 || column >= columnTotal())
        return;
    m_columns[static_cast<size_t>(column)].widthByUser = true;
    setColumnWidthTwips(column, twips);
}

bool IndexedRowList::columnWidthByUser(int column) const
{
    return column >= 0 && column < columnTotal() && m_columns[static_cast<size_t>(column)].widthByUser;
}

void IndexedRowList::setColumnHoldsPaths(int column, bool holdsPaths)
{
    if (column >= 0 && column < columnTotal())
        m_columns[static_cast<size_t>(column)].holdsPaths = holdsPaths;
}

bool IndexedRowList::columnHoldsPaths(int column) const
{
    return column >= 0 && column < columnTotal() && m_columns[static_cast<size_t>(column)].holdsPaths;
}

void IndexedRowList::setColumnHint(int column, const QString& hint)
{
    if (column >= 0 && column < columnTotal())
        m_columns[static_cast<size_t>(column)].hint = hint;
}

// row must be a valid row. index is 1-based, so sub-item 1 is items[0]. row.subItems holds a place
// one above its m_subItems slot, with 0 meaning no sub-items, and an index past the list gives an
// empty text.
QString IndexedRowList::subItem(int row, int index) const
{
    const quint32 place = m_rows[static_cast<size_t>(row)].subItems;
    if (place == 0)
        return {};
    const QStringList& items = m_subItems[place - 1];
    if (index < 1 || index > items.size())
        return {};
    return items[index - 1];
}

int IndexedRowList::subItemCount(int row) const
{
    const quint32 place = m_rows[static_cast<size_t>(row)].subItems;
    return place == 0 ? 0 : static_cast<int>(m_subItems[place - 1].size());
}

// Column 0 shows the row's text, and a times-found column shows its count only while indexing is
// on. A column with a field number asks the field source with the row's tag; any other column
// shows the sub-item whose number equals the column, so column 2 shows sub-item 2.
QString IndexedRowList::cell(int row, int column) const
{
    if (column == 0)
        return text(row);
    const int field = columnField(column);
    if (field == kTimesFound)
        return m_indexed ? QString::number(timesFound(row)) : QString();
    if (field >= 0)
        return m_fields ? m_fields->field(tag(row), field) : QString();
    return subItem(row, column);
}

// A freed place is reused before m_subItems grows, and place + 1 is returned so that 0 stays free
// to mean none; an empty list stores nothing and gives 0.
quint32 IndexedRowList::keepSubItems(const QStringList& subItems)
{
    if (subItems.isEmpty())
        return 0;
    if (!m_freeSubItems.empty()) {
        const quint32 place = m_freeSubItems.back();
        m_freeSubItems.pop_back();
        m_subItems[place] = subItems;
        return place + 1;
    }
    m_subItems.push_back(subItems);
    return static_cast<quint32>(m_subItems.size());
}

// Counts the row's text, its closing NUL included, as unused and frees its sub-item place for
// reuse; the caller still removes the row itself.
void IndexedRowList::dropRowData(const Row& row)
{
    m_unusedChars += static_cast<qsizetype>(row.text.length) + 1;
    if (row.subItems != 0) {
        m_subItems[row.subItems - 1] = QStringList();
        m_freeSubItems.push_back(row.subItems - 1);
    }
}

void IndexedRowList::compactTextsIfWasteful()
{
    // With no rows left, every block, sub-item list and free place goes at once, whatever the
    // waste.
    if (m_rows.empty()) {
        m_texts.clear();
        m_unusedChars = 0;
        m_subItems.clear();
        m_freeSubItems.clear();
        return;
    }
    // Only once three quarters of the text held is unused: then the copy costs at most a third of what the
    // changes that freed the text did, and a filter that drops half of a million rows copies nothing.
    constexpr qsizetype kTolerated = 1 << 16;
    // For example, 80000 unused of 100000 stored compacts (320000 is at least 300000), but 70000
    // unused does not (280000 is below 300000); under 65536 unused never compacts.
    if (m_unusedChars < kTolerated || m_unusedChars * 4 < m_texts.storedChars() * 3)
        return;
    // Every row's text is copied into fresh blocks, in row order, with no dead text between them.
    SharedTextBlocks kept;
    for (Row& row : m_rows)
        row.text = kept.store(m_texts.view(row.text));
    // The index's keys share the old blocks: it is made again from the rows, the times found kept.
    QHash<QString, Found> old;
    old.swap(m_index);
    m_indexedRows = 0;
    m_texts = std::move(kept);
    m_unusedChars = 0;
    // keepTimesFound recounts every row into the new index and carries each text's again count
    // over; clearing old then releases the last keys holding old blocks.
    keepTimesFound(old);
}

void IndexedRowList::append(QStringView text)
{
    append(text, quint32{0});
}

void IndexedRowList::append(QStringView text, const QStringList& subItems, quint32 tag)
{
    m_rows.push_back({m_texts.store(text), keepSubItems(subItems), tag});
    // With updates off the row stays pending: count() includes it, but rowCount() does not until
    // publishPending runs.
    if (m_updatesEnabled)
        publishPending();
}

void IndexedRowList::append(QStringView text, quint32 tag)
{
    m_rows.push_back({m_texts.store(text), 0, tag});
    if (m_updatesEnabled)
        publishPending();
}

// Appends every text with no sub-items and tag 0, announced together in one insert when updates
// are on.
void IndexedRowList::appendMany(const QStringList& texts)
{
    for (const QString& text : texts)
        m_rows.push_back({m_texts.store(text), 0, 0});
    if (m_updatesEnabled)
        publishPending();
}

void IndexedRowList::publishPending()
{
    const int total = count();
    if (total == m_published)
        return;
    // Only rows past m_published are announced: with 10 published and 15 held, rows 10 to 14 are
    // inserted.
    beginInsertRows({}, m_published, total - 1);
    m_published = total;
    endInsertRows();
}

void IndexedRowList::setText(int row, QStringView text)
{
    // row is not range-checked here and must name an existing row.
    Row& target = m_rows[static_cast<size_t>(row)];
    // A row not yet in the index joins it with its new text later.
    const bool indexed = static_cast<size_t>(row) < m_indexedRows;
    if (indexed)
        indexRemove(m_texts.text(target.text));
    // The old text stays in its block, never rewritten, and is only counted as unused.
    m_unusedChars += static_cast<qsizetype>(target.text.length) + 1;
    target.text = m_texts.store(text);
    if (indexed)
        indexAdd(m_texts.text(target.text));
    compactTextsIfWasteful();
    // A pending row is not shown yet, so only a published row signals a change.
    if (row < m_published)
        emit dataChanged(index(row, 0), index(row, 0));
}

void IndexedRowList::setSubItems(int row, const QStringList& subItems)
{
    if (row < 0 || row >= count())
        return;
    Row& target = m_rows[static_cast<size_t>(row)];
    // The old place is freed before a new one is taken, so the new list may reuse it.
    if (target.subItems != 0) {
        m_subItems[target.subItems - 1] = QStringList();
        m_freeSubItems.push_back(target.subItems - 1);
    }
    target.subItems = keepSubItems(subItems);
    // When column 0 also shows the first sub-item it changes too, so the signal then starts at
    // column 0 instead of 1.
    const int firstShown = m_showsFirstSubItem ? 0 : 1;
    if (row < m_published && columnTotal() > firstShown)
        emit dataChanged(index(row, firstShown), index(row, columnTotal() - 1));
}

void IndexedRowList::swapRows(int first, int second)
{
    if (first == second)
        return;
    Row& a = m_rows[static_cast<size_t>(first)];
    Row& b = m_rows[static_cast<size_t>(second)];
    // A swap across the end of the indexed rows changes the text counted at the indexed place.
    const bool aIndexed = static_cast<size_t>(first) < m_indexedRows;
    // When both rows are indexed, or both are not, the counted texts stay the same. Only a swap
    // across m_indexedRows moves one count, from the indexed row's old text to the text that lands
    // there.
    if (aIndexed != (static_cast<size_t>(second) < m_indexedRows)) {
        indexRemove(m_texts.text(aIndexed ? a.text : b.text));
        indexAdd(m_texts.text(aIndexed ? b.text : a.text));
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
    // Pending rows are published first so that the removal signal refers to rows the view already
    // knows.
    publishPending();
    beginRemoveRows({}, row, row);
    if (static_cast<size_t>(row) < m_indexedRows) {
        indexRemove(text(row));
        --m_indexedRows;
    }
    dropRowData(m_rows[static_cast<size_t>(row)]);
    m_rows.erase(m_rows.begin() + row);
    // Compacting happens inside the begin/end pair, before m_published catches up with count().
    compactTextsIfWasteful();
    m_published = count();
    endRemoveRows();
    // The selection follows its row: removing row 3 clears a selection of 3 and moves a selection
    // of 5 to 4.
    if (m_selected == row)
        setSelectedRow(-1);
    else if (m_selected > row)
        setSelectedRow(m_selected - 1);
}

void IndexedRowList::removeRows(std::vector<int> positions)
{
    // Positions are sorted, deduplicated and cut to valid rows, so the single pass below can match
    // them in order.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.erase(std::remove_if(positions.begin(), positions.end(), [this](int p) { return p < 0 || p >= count(); }),
                    positions.end());
    if (positions.empty())
        return;
    // A single removal takes removeAt's per-row signal instead of a reset.
    if (positions.size() == 1) {
        removeAt(positions.front());
        return;
    }
    publishPending();
    // One reset instead of a signal per row: a filter may drop most of a million rows.
    beginResetModel();
    // Dropping most rows one by one from the index costs more than indexing the rows that stay.
    const bool reindex = m_indexed && positions.size() * 2 > m_rows.size();
    QHash<QString, Found> old;
    if (reindex)
        old.swap(m_index);
    const int oldSelected = m_selected;
    int newSelected = -1;
    size_t next = 0;
    size_t write = 0;
    size_t stillIndexed = 0; // rows kept from the indexed ones
    // Kept rows slide down to write in their order, so the counted rows remain the leading ones:
    // stillIndexed of the kept rows had been counted.
    for (size_t read = 0; read < m_rows.size(); ++read) {
        const bool indexed = read < m_indexedRows;
        if (next < positions.size() && static_cast<size_t>(positions[next]) == read) {
            ++next;
            if (indexed && !reindex)
                indexRemove(m_texts.text(m_rows[read].text));
            dropRowData(m_rows[read]);
            continue;
        }
        if (indexed)
            ++stillIndexed;
        // The selection moves to its row's new place, or becomes -1 when its row is removed.
        if (static_cast<int>(read) == oldSelected)
            newSelected = static_cast<int>(write);
        if (write != read)
            m_rows[write] = std::move(m_rows[read]);
        ++write;
    }
    m_rows.resize(write);
    m_indexedRows = stillIndexed;
    // m_indexedRows goes back to 0 so that keepTimesFound counts every kept row from the start.
    if (reindex) {
        m_indexedRows = 0;
        keepTimesFound(old);
    }
    compactTextsIfWasteful();
    m_published = count();
    m_selected = newSelected;
    endResetModel();
    emit selectedRowChanged(m_selected);
}

void IndexedRowList::clear()
{
    beginResetModel();
    // The index first: its keys share the text blocks, which are then freed in the order they were made.
    m_index.clear();
    // No again count survives, so a later rebuild has none to carry over.
    m_foundAgain = false;
    if (m_fields)
        m_fields->clear();
    m_indexedRows = 0;
    m_rows.clear();
    m_rows.shrink_to_fit();
    compactTextsIfWasteful(); // with no rows left, frees every block
    m_published = 0;
    m_selected = -1;
    endResetModel();
    emit selectedRowChanged(-1);
    // The allocator keeps freed blocks for the process, and a list of a million rows leaves most of them
    // between blocks still in use, where it never gives them back on its own: a cleared list would go on
    // holding its memory until the window closes.
    ::malloc_trim(0);
}

// Gives true when no row holds text yet. Otherwise it counts one more time found, stopping at the
// quint32 maximum, marks that some text was found again, and gives false.
bool IndexedRowList::admitText(const QString& text)
{
    catchUpIndex();
    const auto found = m_index.find(text);
    if (found == m_index.end())
        return true;
    if (found->again < std::numeric_limits<quint32>::max())
        ++found->again;
    m_foundAgain = true;
    return false;
}

// Rows holding the text plus the times admitText turned it away, summed as qint64 so that two
// quint32 counts cannot overflow.
qint64 IndexedRowList::timesFound(int row) const
{
    if (!m_indexed)
        return 0;
    catchUpIndex();
    const auto found = m_index.constFind(text(row));
    return found == m_index.cend() ? 0 : qint64(found->rows) + found->again;
}

namespace {
// A row's sort key: its cell's first four UTF-16 units packed so that comparing the numbers compares those
// units (a shorter cell's missing units as 0), the cell itself for rows those units do not tell apart, and
// its place, which keeps equal cells in their order. Built once per row, so most comparisons are of two
// numbers already in the key instead of a walk through two texts held elsewhere.
struct SortKey {
    quint64 prefix = 0;
    QStringView text;
    int place = 0;
};

// Each unit takes 16 bits, first unit highest: "ab" packs to 0x0061006200000000, so comparing the
// numbers orders the first four units.
quint64 prefixOf(QStringView text)
{
    quint64 prefix = 0;
    for (qsizetype unit = 0; unit < 4; ++unit)
        prefix = (prefix << 16) | (unit < text.size() ? text[unit].unicode() : 0u);
    return prefix;
}

void sortKeys(std::vector<SortKey>& keys, Qt::SortOrder order)
{
    const bool ascending = order == Qt::AscendingOrder;
    std::sort(keys.begin(), keys.end(), [ascending](const SortKey& a, const SortKey& b) {
        // Equal prefixes mean equal first four units; only then are the whole texts compared.
        const int compared = a.prefix != b.prefix ? (a.prefix < b.prefix ? -1 : 1) : a.text.compare(b.text);
        if (compared != 0)
            return ascending ? compared < 0 : compared > 0;
        // Ties keep their original order in both directions, because place is compared ascending
        // either way.
        return a.place < b.place;
    });
}
} // namespace

void IndexedRowList::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnTotal() || m_rows.size() < 2)
        return;
    std::vector<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    const int field = columnField(column);
    // Times found, and fields the field source calls numeric, sort as numbers; everything else
    // sorts as text.
    const bool byNumber = field == kTimesFound || (field >= 0 && m_fields && m_fields->numeric(field));
    if (byNumber) {
        // An empty cell (a number not recorded) sorts before every number.
        std::vector<qint64> keys(m_rows.size());
        for (size_t row = 0; row < keys.size(); ++row) {
            bool isNumber = false;
            const qint64 value = cell(static_cast<int>(row), column).toLongLong(&isNumber);
            // A cell that is not a number takes the smallest qint64, so it comes first ascending
            // and last descending.
            keys[row] = isNumber ? value : std::numeric_limits<qint64>::min();
        }
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
        });
    } else {
        // The first column's texts are read where the list holds them; other cells are made once.
        std::vector<QString> cells;
        // The made cells stay in cells for the whole sort, because the keys' views point into
        // them.
        if (column != 0) {
            cells.reserve(m_rows.size());
            for (size_t row = 0; row < m_rows.size(); ++row)
                cells.push_back(cell(static_cast<int>(row), column));
        }
        std::vector<SortKey> keys(m_rows.size());
        for (size_t row = 0; row < keys.size(); ++row) {
            const QStringView text = column == 0 ? m_texts.view(m_rows[row].text) : QStringView(cells[row]);
            keys[row] = {prefixOf(text), text, static_cast<int>(row)};
        }
        sortKeys(keys, order);
        // positions[place] names the old row that moves to place.
        for (size_t place = 0; place < keys.size(); ++place)
            positions[place] = keys[place].place;
    }
    reorderRows(positions);
}

void IndexedRowList::sortByTag()
{
    if (m_rows.size() < 2)
        return;
    std::vector<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // stable_sort keeps rows with equal tags in their current order, and tags sort ascending only.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return m_rows[size_t(a)].tag < m_rows[size_t(b)].tag; });
    reorderRows(positions);
}

void IndexedRowList::reorderRows(const std::vector<int>& positions)
{
    publishPending();
    // Every row is counted in the index before the rows move: the index holds no places, only texts.
    catchUpIndex();
    beginResetModel();
    // Rows are copied into a new deque in their new order and swapped in; the selection moves with
    // its row.
    std::deque<Row> sorted;
    int selected = -1;
    for (size_t place = 0; place < positions.size(); ++place) {
        sorted.push_back(m_rows[static_cast<size_t>(positions[place])]);
        if (positions[place] == m_selected)
            selected = static_cast<int>(place);
    }
    m_rows.swap(sorted);
    m_selected = selected;
    endResetModel();
    emit selectedRowChanged(m_selected);
}

bool IndexedRowList::containsText(const QString& text) const
{
    // With indexing on, the lookup is a hash probe; without it, every row's text is compared.
    if (m_indexed) {
        catchUpIndex();
        return m_index.contains(text);
    }
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [this, &text](const Row& row) { return m_texts.view(row.text) == text; });
}

void IndexedRowList::setIndexed(bool indexed)
{
    // Turning indexing on counts every row at once; turning it off empties the index.
    m_indexed = indexed;
    rebuildIndex();
}

void IndexedRowList::indexAdd(const QString& text)
{
    if (m_indexed)
        ++m_index[text].rows;
}

void IndexedRowList::indexRemove(const QString& text)
{
    if (!m_indexed)
        return;
    auto it = m_index.find(text);
    if (it == m_index.end())
        return;
    // The entry goes when its last row goes, and its again count goes with it.
    if (--it->rows == 0)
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

// Recounts all rows, then gives each text still present the again count it had before; texts no
// longer in any row lose theirs. With indexing off or no again counts, it only empties old and
// leaves the index to fill lazily from row 0.
void IndexedRowList::keepTimesFound(QHash<QString, Found>& old)
{
    if (!m_indexed || !m_foundAgain) {
        old.clear();
        return;
    }
    m_index.reserve(static_cast<qsizetype>(m_rows.size()));
    catchUpIndex();
    for (auto entry = m_index.begin(); entry != m_index.end(); ++entry) {
        const auto before = old.constFind(entry.key());
        if (before != old.cend())
            entry->again = before->again;
    }
    old.clear();
}

// Counts only the rows added since the last catch-up, so appends stay cheap; afterwards the index
// covers rows 0 to m_indexedRows - 1.
void IndexedRowList::catchUpIndex() const
{
    if (!m_indexed)
        return;
    for (; m_indexedRows < m_rows.size(); ++m_indexedRows)
        ++m_index[m_texts.text(m_rows[m_indexedRows].text)].rows;
}

void IndexedRowList::setSelectedRow(int row)
{
    // Anything outside -1 to count() - 1 becomes -1, meaning no selection; an unchanged selection
    // emits nothing.
    if (row < -1 || row >= count())
        row = -1;
    if (row == m_selected)
        return;
    m_selected = row;
    emit selectedRowChanged(row);
}

void IndexedRowList::setUpdatesEnabled(bool enabled)
{
    // Turning updates back on announces every row appended in the meantime in one insert.
    m_updatesEnabled = enabled;
    if (enabled)
        publishPending();
}

int IndexedRowList::rowCount(const QModelIndex& parent) const
{
    // Views see only published rows; pending ones stay hidden from them.
    return parent.isValid() ? 0 : m_published;
}

int IndexedRowList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnTotal();
}

QVariant IndexedRowList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_published)
        return {};
    // A column's hint becomes the tooltip only of an empty cell.
    if (role == Qt::ToolTipRole) {
        const QString& hint = m_columns[static_cast<size_t>(index.column())].hint;
        return hint.isEmpty() || !cell(index.row(), index.column()).isEmpty() ? QVariant() : QVariant(hint);
    }
    if (role != Qt::DisplayRole)
        return {};
    // A view shows a line's worth of a cell at most: laying out a cell of megabytes (a table's cell joins
    // every row of a file) at each repaint would hold the window up.
    constexpr qsizetype kShownChars = 2000;
    QString shown = cell(index.row(), index.column());
    // With the first sub-item shown, column 0 reads as the text, an arrow, then sub-item 1, unless
    // that sub-item is empty.
    if (m_showsFirstSubItem && index.column() == 0) {
        const QString first = subItem(index.row(), 1);
        if (!first.isEmpty())
            shown += QStringLiteral(" \u2192 ") + first; // →
    }
    // A cell of 5000 characters shows its first 2000 followed by an ellipsis.
    if (shown.size() > kShownChars) {
        shown.truncate(kShownChars);
        shown.append(QChar(0x2026)); // …
    }
    return shown;
}

QVariant IndexedRowList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers answer; a column's hint serves as its heading's tooltip.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnTotal())
        return {};
    if (role == Qt::ToolTipRole && !m_columns[static_cast<size_t>(section)].hint.isEmpty())
        return m_columns[static_cast<size_t>(section)].hint;
    if (role != Qt::DisplayRole)
        return {};
    return heading(section);
}
