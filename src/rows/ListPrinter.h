#pragma once
// The window's printer: rows go to the results list (ListView2), whose hash index tells which rows are given
// already exactly as a full scan would, rows of earlier runs and rows removed during a run included.

#include "rows/RowPrinter.h"

#include <QElapsedTimer>

class IndexedRowList;

class ListPrinter final : public RowPrinter, public SeenRows {
public:
    // Switches the list's index on if it is off.
    explicit ListPrinter(IndexedRowList& results);

    bool admit(QStringView row) override;
    void print(const Row& row) override;
    void beginBatch() override;
    void endBatch() override;

private:
    IndexedRowList& m_results;
    QElapsedTimer m_shown; // since rows were last shown
};
