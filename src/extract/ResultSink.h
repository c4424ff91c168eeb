#pragma once
// Where an extraction run puts its rows: the window's results list or the command line's standard output.

#include <QString>
#include <QStringView>

class ResultSink {
public:
    ResultSink() = default;
    ResultSink(const ResultSink&) = delete;
    ResultSink& operator=(const ResultSink&) = delete;
    virtual ~ResultSink() = default;

    // ResultExists: true when a row with exactly this text (case-sensitive) is listed, rows of earlier runs
    // included and rows removed since excluded.
    virtual bool resultExists(QStringView text) = 0;
    // Appends a row with this text at the end.
    virtual void appendResult(QStringView text) = 0;
    // Appends the row unless resultExists, and tells whether it did; a sink with a hash set does both in
    // one look-up.
    virtual bool appendResultIfNew(QStringView text)
    {
        if (resultExists(text))
            return false;
        appendResult(text);
        return true;
    }
    // Off while a piece's rows are appended, on again after it.
    virtual void setListUpdatesEnabled(bool enabled) = 0;
};
