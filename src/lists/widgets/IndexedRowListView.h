#pragma once
// Shows a IndexedRowList as a report-style list: one line per row, columns with headings and widths in twips,
// the list's selected row kept in step with the view's current row. A cell wider than its column ends in "…" and
// shows its whole text as a tooltip; Home and End go to the first and the last row. A table view with fixed row heights
// rather than a tree view: a tree view lays out every row again whenever rows are added, which made a
// run that lists millions of rows several times slower.
//
// A view asked to fit its columns (setFitsColumns) fits those of a list of more than one column to the rows in view
// (see ColumnFit) whenever its rows, columns or the view's size change, except those whose width the user set by
// dragging; a column of paths is cut in its middle, where its folder and name stay in sight.

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

class IndexedRowList;

class IndexedRowListView final : public QTableView {
    Q_OBJECT
public:
    explicit IndexedRowListView(IndexedRowList& list, QWidget* parent = nullptr);
    IndexedRowList& list() const { return *m_list; }
    // Shows another list in the same place (the results' other arrangement).
    void setList(IndexedRowList& list);
    QHeaderView* header() const { return horizontalHeader(); }
    // From now on the columns of a list of several follow the rows in view (the results list).
    void setFitsColumns(bool fits);
    // Fits the columns to the rows in view now (it otherwise happens soon after a change).
    void fitColumns();

signals:
    void deleteKeyPressed();
    void mouseMovedOver();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnWidth(int column, int twips);
    void fitRowHeight();
    void connectList();
    void fitSoon();
    IndexedRowList* m_list;
    QList<QMetaObject::Connection> m_listConnections;
    QTimer m_fitTimer;
    bool m_fitsColumns = false;
    bool m_fitting = false; // the view sets the widths: a resize is not the user's
};
