#pragma once
// Shows a ReportList as a report-style list: one line per row, columns with headings and widths in twips,
// the list's selected row kept in step with the view's current row.

#include <QTreeView>

class ReportList;

class ReportListView final : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListView(ReportList& list, QWidget* parent = nullptr);
    ReportList& list() const { return m_list; }

signals:
    void deleteKeyPressed();
    void mouseMovedOver();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyColumnWidth(int column, int twips);
    ReportList& m_list;
};
