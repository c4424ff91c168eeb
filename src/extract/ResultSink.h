#pragma once
// Where an extraction run puts its rows: the window's results list or the command line's standard output.

#include <optional>
#include <QString>
#include <QStringView>
#include <span>

// The texts of a match's capture groups, 1 to n; none for an unset group.
using GroupTexts = std::span<const std::optional<QStringView>>;

// One match as the engine found it, for a sink that makes its own rows.
struct MatchRecord {
    QStringView path;  // the file's path as the file source gives it
    int query = 0;     // the query's index in the list
    QStringView text;  // the matched text
    qint64 line = 0;   // where it starts, from 1; 0 unless positions were asked for
    qint64 column = 0; // in characters, from 1; 0 unless positions were asked for
    GroupTexts groups; // empty unless groups were asked for
};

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
    // For runs with ExtractionOptions::matchRecords: takes one match and tells whether it made a row.
    virtual bool appendMatch(const MatchRecord& match)
    {
        Q_UNUSED(match);
        return false;
    }
    // Off while a piece's rows are appended, on again after it.
    virtual void setListUpdatesEnabled(bool enabled) = 0;
};
