#pragma once
// The one report-style list of the program: rows of text (a first cell and optional sub-items) under a
// list of columns, shown by a IndexedRowListView. Every operation reads and changes a list through this API and
// keeps no copy of its rows. A list may keep a hash index of its row texts so that "is this text listed"
// costs O(1) and answers exactly as a full scan would. Appended rows join the index at the next look-up, so a
// run that only appends (duplicates kept) hashes nothing, and changes before then leave them out.
//
// While updates are switched off, appended rows are held back from the view and published in one block
// when updates come back on; count() and text() always see every row.
//
// A heading change is announced by headingChanged, not by the model's headerDataChanged: an item view lays
// out and repaints all its rows on headerDataChanged, and a run changes the results heading once per file.

#include "kernel/SharedTextBlocks.h"
#include "lists/RowFields.h"

#include <deque>
#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class IndexedRowList final : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a column beyond the first shows: the row's sub-item at its place, a field of the row's tag, or how
    // many times the row's text was found (see admitText).
    static constexpr int kSubItem = -1;
    static constexpr int kTimesFound = -2;
    // A sub-item that is data as it stands (a cell of the results' table): a workbook keeps its "=" signs.
    static constexpr int kDataSubItem = -3;
    struct Column {
        QString heading;
        int widthTwips = 1440;
        int field = kSubItem;     // a RowFields field, or kSubItem, kTimesFound or kDataSubItem
        QString hint;             // the heading's hover text, and that of the column's empty cells
        bool widthByUser = false; // the user set the width: a view keeps it instead of fitting the column
        bool holdsPaths = false;  // a view cuts a cell too wide in its middle, keeping folder and name
    };

    explicit IndexedRowList(QObject* parent = nullptr);

    // Columns.
    void addColumn(const QString& heading, int field = kSubItem);
    // A column that shows a field of each row's tag (through the list's RowFields) or kTimesFound.
    void addFieldColumn(const QString& heading, int field, int widthTwips = 1440);
    void removeColumn(int column);
    int columnField(int column) const;
    // The first column showing the field, or -1.
    int columnOfField(int field) const;
    // Where the tag fields come from; the list does not own it. Cleared with the list.
    void setRowFields(RowFields* fields) { m_fields = fields; }
    int columnTotal() const { return static_cast<int>(m_columns.size()); }
    QString heading(int column) const;
    void setHeading(int column, const QString& heading);
    int columnWidthTwips(int column) const;
    // A width the user set (by dragging the heading's edge), kept by the views from then on.
    void setColumnWidthByUser(int column, int twips);
    bool columnWidthByUser(int column) const;
    // A column of file paths: cut in the middle where it is too narrow.
    void setColumnHoldsPaths(int column, bool holdsPaths);
    bool columnHoldsPaths(int column) const;
    // What hovering the heading, or an empty cell of the column, says (why a cell is empty).
    void setColumnHint(int column, const QString& hint);
    void setColumnWidthTwips(int column, int twips);

    // Rows. A row's text is a copy that shares the list's memory; it stays as it is whatever the list does.
    int count() const { return static_cast<int>(m_rows.size()); }
    QString text(int row) const { return m_texts.text(m_rows[static_cast<size_t>(row)].text); }
    // Sub-item 1 is the second cell; a missing sub-item reads as the empty string.
    QString subItem(int row, int index) const;
    int subItemCount(int row) const;
    // What a column shows for a row: the text, a sub-item, a field of its tag or the times its text was found.
    QString cell(int row, int column) const;
    // The number a row's tag was appended with (0: none); it stays with the row whatever the list does.
    quint32 tag(int row) const { return m_rows[static_cast<size_t>(row)].tag; }
    void append(QStringView text);
    void append(QStringView text, const QStringList& subItems, quint32 tag = 0);
    void append(QStringView text, quint32 tag);
    void appendMany(const QStringList& texts);
    void setText(int row, QStringView text);
    // Replaces a row's sub-items (none: the empty list).
    void setSubItems(int row, const QStringList& subItems);
    // Exchanges the texts (and sub-items) of two rows.
    void swapRows(int first, int second);
    void removeAt(int row);
    // Removes the rows at the given positions (any order, repeats ignored) in one pass.
    void removeRows(std::vector<int> positions);
    using QAbstractTableModel::removeRows; // the model's own overload stays callable
    void clear();

    // Exact, case-sensitive membership of a row text; O(1) when indexed.
    bool containsText(const QString& text) const;
    // For an indexed list: true when no row holds the text; otherwise the text counts as found once more.
    bool admitText(const QString& text);
    // How many times the row's text was found: the rows holding it, and the times admitText turned it away
    // while a row held it. 0 for a list without an index.
    qint64 timesFound(int row) const;

    // Sorting. The rows take the order of the column's cells (numbers by value for a numeric field); equal
    // cells keep their order. sortByTag gives back the order rows were appended in (tags count up).
    void sortByColumn(int column, Qt::SortOrder order);
    void sortByTag();
    void setIndexed(bool indexed);
    bool isIndexed() const { return m_indexed; }

    // The selected (current) row, or -1. Views keep it in step with their selection.
    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

    // On: views show a row's first sub-item after its text, as "text → sub-item" (the query list's templates);
    // the row's text and every export stay as they are.
    void setShowsFirstSubItem(bool shows) { m_showsFirstSubItem = shows; }

    // Off: appends are held back from views until updates come back on.
    void setUpdatesEnabled(bool enabled);
    bool updatesEnabled() const { return m_updatesEnabled; }

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void selectedRowChanged(int row);
    void columnWidthChanged(int column, int twips);
    void headingChanged(int column); // the views repaint the column's heading

private:
    // A million rows of one cell are common (the results list) and sub-items rare: a row is its text's slot
    // in the shared text blocks (16 bytes with the sub-items' place), and only a row with sub-items has a
    // list of them.
    struct Row {
        SharedTextBlocks::Slot text;
        quint32 subItems = 0; // 1 + the place of its list in m_subItems; 0 for none
        quint32 tag = 0;
    };
    // Per text of the index: the rows holding it, and the times it was found again beyond those.
    struct Found {
        quint32 rows = 0;
        quint32 again = 0;
    };
    // Puts the rows in the order of positions (a permutation of the rows' places).
    void reorderRows(const std::vector<int>& positions);
    void publishPending();
    void indexAdd(const QString& text);
    void indexRemove(const QString& text);
    void rebuildIndex();
    // Makes the index again from the rows with the times found of an older index (which it empties).
    void keepTimesFound(QHash<QString, Found>& old);
    // Indexes the rows appended since the index was last brought up to date.
    void catchUpIndex() const;
    quint32 keepSubItems(const QStringList& subItems);
    // Forgets a row's text and sub-items (the row itself is removed by the caller).
    void dropRowData(const Row& row);
    // Copies the texts still in use into new blocks once most of the text held is no longer used.
    void compactTextsIfWasteful();

    std::vector<Column> m_columns;
    // A deque grows without moving the rows it holds: a run that appends a million rows would otherwise
    // spend most of its time copying the list into ever larger blocks.
    std::deque<Row> m_rows;
    SharedTextBlocks m_texts;
    qsizetype m_unusedChars = 0; // characters in m_texts no row uses any more
    std::vector<QStringList> m_subItems;
    std::vector<quint32> m_freeSubItems;   // places in m_subItems no row uses
    mutable QHash<QString, Found> m_index; // row text -> rows holding it, times found again
    mutable size_t m_indexedRows = 0;      // the rows [0, m_indexedRows) are counted in m_index
    int m_published = 0;                   // rows the views know of
    int m_selected = -1;
    bool m_indexed = false;
    RowFields* m_fields = nullptr;
    bool m_foundAgain = false; // a text was ever turned away: the index's counts must survive a rebuild
    bool m_updatesEnabled = true;
    bool m_showsFirstSubItem = false;
};
