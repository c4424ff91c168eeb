#pragma once
// The window's printer: rows go to the results list (ListView2), whose hash index tells which rows are given
// already exactly as a full scan would, rows of earlier runs and rows removed during a run included. A row
// turned away as given already counts as found once more (the list's Count column). Where each row came from
// is kept in the origins, when there are any.

#include "rows/RowPrinter.h"

#include <QElapsedTimer>

class IndexedRowList;
class MatchOrigins;

class ListPrinter final : public RowPrinter, public SeenRows {
public:
    // Switches the list's index on if it is off.
    explicit ListPrinter(IndexedRowList& results, MatchOrigins* origins = nullptr);

    void setOrigins(MatchOrigins* origins) { m_origins = origins; }
    bool admit(QStringView row) override;
    void print(const Row& row) override;
    void beginBatch() override;
    void endBatch() override;

private:
    IndexedRowList& m_results;
    MatchOrigins* m_origins;
    QElapsedTimer m_shown; // since rows were last shown
};
