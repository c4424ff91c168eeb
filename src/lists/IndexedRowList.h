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
    struct Column {
        QString heading;
        int widthTwips = 1440;
    };

    explicit IndexedRowList(QObject* parent = nullptr);

    // Columns.
    void addColumn(const QString& heading);
    int columnTotal() const { return static_cast<int>(m_columns.size()); }
    QString heading(int column) const;
    void setHeading(int column, const QString& heading);
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips);

    // Rows. A row's text is a copy that shares the list's memory; it stays as it is whatever the list does.
    int count() const { return static_cast<int>(m_rows.size()); }
    QString text(int row) const { return m_texts.text(m_rows[static_cast<size_t>(row)].text); }
    // Sub-item 1 is the second cell; a missing sub-item reads as the empty string.
    QString subItem(int row, int index) const;
    int subItemCount(int row) const;
    void append(QStringView text);
    void append(QStringView text, const QStringList& subItems);
    void appendMany(const QStringList& texts);
    void setText(int row, QStringView text);
    // Exchanges the texts (and sub-items) of two rows.
    void swapRows(int first, int second);
    void removeAt(int row);
    // Removes the rows at the given positions (any order, repeats ignored) in one pass.
    void removeRows(std::vector<int> positions);
    using QAbstractTableModel::removeRows; // the model's own overload stays callable
    void clear();

    // Exact, case-sensitive membership of a row text; O(1) when indexed.
    bool containsText(const QString& text) const;
    void setIndexed(bool indexed);
    bool isIndexed() const { return m_indexed; }

    // The selected (current) row, or -1. Views keep it in step with their selection.
    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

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
    };
    void publishPending();
    void indexAdd(const QString& text);
    void indexRemove(const QString& text);
    void rebuildIndex();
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
    std::vector<quint32> m_freeSubItems;     // places in m_subItems no row uses
    mutable QHash<QString, quint32> m_index; // row text -> number of rows holding it
    mutable size_t m_indexedRows = 0;        // the rows [0, m_indexedRows) are counted in m_index
    int m_published = 0;                     // rows the views know of
    int m_selected = -1;
    bool m_indexed = false;
    bool m_updatesEnabled = true;
};
