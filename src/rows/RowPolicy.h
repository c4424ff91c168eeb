#pragma once
// The one row policy of both front ends: it turns each match record of the searcher into the row a user sees
// (the path prefix, a template's expansion), leaves out rows given already unless duplicates are kept, caps
// the rows of a file, or counts each distinct row, and hands the rows to a printer.
//
// Collaborators: RowOptions (read for every match), RowTemplate, SeenRows (de-duplication), RowPrinter.

#include "extract/MatchSink.h"
#include "rows/ByteStringSet.h"
#include "rows/RowOptions.h"
#include "rows/RowPrinter.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class RowTemplate;

class RowPolicy final : public MatchSink {
public:
    RowPolicy(const RowOptions& options, SeenRows& seen, RowPrinter& printer);

    // Each row is the template expanded from its match; groupNames: for each query, its groups' names by number.
    void setTemplate(const RowTemplate& rowTemplate, const QList<QStringList>& groupNames);
    // Each query its own template, by index (null, or no entry: its rows are its matches); the policy keeps
    // the pointers, not the templates.
    void setTemplates(const std::vector<const RowTemplate*>& templates, const QList<QStringList>& groupNames);
    // Each distinct row once, as its number of occurrences, a tab and the row, in the order first found; the
    // rows are given by finish(). Rows are counted as they are printed (half of a surrogate pair as U+FFFD).
    void setCounting(bool counting) { m_counting = counting; }
    // Each file that gives a row is one row, its path, and is left at that row (grep's -l).
    void setFilesOnly(bool filesOnly) { m_filesOnly = filesOnly; }
    // One row per file with a cell per query: the query's rows in that file, each once, in text order, joined
    // by "; ". A file none of whose queries gave a row gives no row. The path prefix and duplicates kept do
    // not apply.
    void setTable(int queryCount);
    // A table column's heading: the query's first named group, else its text.
    static QString tableHeading(const QString& query, const QStringList& groupNames);

    void beginFile(const QString& path) override;
    void endFile() override;
    bool match(const MatchRecord& match) override;
    bool fileFull() const override;
    void beginBatch() override { m_printer.beginBatch(); }
    void endBatch() override { m_printer.endBatch(); }

    // Gives the counted rows.
    void finish();
    // Rows handed to the printer so far, counted rows included.
    qint64 rowsPrinted() const { return m_rowsPrinted; }

private:
    const RowOptions& m_options;
    SeenRows& m_seen;
    RowPrinter& m_printer;
    const RowTemplate* templateOf(int query) const;

    const RowTemplate* m_template = nullptr;     // for every query without one of its own
    std::vector<const RowTemplate*> m_templates; // per query
    std::vector<std::vector<int>> m_names;       // per query: its template's names resolved to group numbers
    bool m_counting = false;
    bool m_filesOnly = false;
    ByteStringSet m_counted; // the printed rows, by the order first found
    std::vector<qint64> m_counts;
    std::string m_encoded;
    bool m_table = false;
    QString m_path; // the table's current file
    std::vector<QString> m_cells;
    std::vector<QSet<QString>> m_cellRows; // each cell's rows, to give each once
    QString m_row;
    qint64 m_fileRows = 0;
    qint64 m_rowsPrinted = 0;
};
