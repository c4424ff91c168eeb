#pragma once
// The rows "quarrow extract" makes itself from each match, when an option asks for more than the match's
// text: --replace (the row is a template expanded from the match), --count (each distinct row once with its
// number of occurrences, written at the end), --json and --csv (each row with its file, place and query).
// De-duplication and --with-filename apply to the row as the plain output would write it; the files of
// --save and --xlsx get that row too.

#include "cli/ByteStringSet.h"
#include "cli/ExtractArguments.h"
#include "extract/ResultSink.h"

#include <QHash>
#include <QList>
#include <string>
#include <vector>

class RunOutputs;

class MatchRows final : public ResultSink {
public:
    // groupNames: for each query, its groups' names by number (for ${name} in the template).
    MatchRows(const ExtractArguments& arguments, const QList<QStringList>& groupNames, RunOutputs& outputs);

    // Whether a run with these arguments needs this sink.
    static bool needed(const ExtractArguments& arguments);

    // The CSV heading; nothing for other formats.
    QString heading() const;
    bool appendMatch(const MatchRecord& match) override;
    // Writes the counted rows (--count).
    void finish();
    qint64 rowsWritten() const { return m_rowsWritten; }

    bool resultExists(QStringView) override { return false; }
    void appendResult(QStringView) override {}
    void setListUpdatesEnabled(bool enabled) override;

private:
    void write(QStringView row, const MatchRecord& match);

    const ExtractArguments& m_arguments;
    RunOutputs& m_outputs;
    std::vector<std::vector<int>> m_names; // per query: the template's names resolved to group numbers
    ByteStringSet m_seen;
    std::string m_encoded;
    QHash<QString, qsizetype> m_countIndex; // --count: row -> its place in m_counted
    QList<QPair<QString, qint64>> m_counted;
    QString m_row;
    QString m_line;
    qint64 m_rowsWritten = 0;
};

// A text as a JSON string, quotes included; a lone surrogate is written as its escape.
void appendJsonString(QStringView text, QString& out);
// A text as one CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break.
void appendCsvField(QStringView text, QString& out);
