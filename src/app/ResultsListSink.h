#pragma once
// The results sink of the window: rows go to the results list (ListView2). The list's hash index answers ResultExists
// exactly as a full scan would, rows of earlier runs and rows removed during a run included.

#include "extract/ResultSink.h"

#include <QElapsedTimer>

class IndexedRowList;

class ResultsListSink final : public ResultSink {
public:
    // Switches the list's index on if it is off.
    explicit ResultsListSink(IndexedRowList& results);

    bool resultExists(QStringView text) override;
    void appendResult(QStringView text) override;
    bool appendResultIfNew(QStringView text) override;
    void setListUpdatesEnabled(bool enabled) override;

private:
    IndexedRowList& m_results;
    QElapsedTimer m_shown; // since rows were last shown
};
