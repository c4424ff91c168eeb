#pragma once
// What the row policy hands its rows to: a printer writes them somewhere (standard output in each format,
// the padded text, the workbook, the window's list), and a set of rows tells which rows were given already.

#include "extract/MatchSink.h"

#include <QString>
#include <QStringView>
#include <span>

// One row as the policy made it.
struct Row {
    QStringView text;                   // the row as the list shows it: the path prefix when asked, then the value
    QStringView value;                  // the match, or its template's expansion, without the prefix
    const MatchRecord* match = nullptr; // the match it came from; none for a counted row or a table row
    // A table row (one per file): the file's path and a cell per query.
    QStringView path;
    std::span<const QString> cells;
};

class RowPrinter {
public:
    RowPrinter() = default;
    RowPrinter(const RowPrinter&) = delete;
    RowPrinter& operator=(const RowPrinter&) = delete;
    virtual ~RowPrinter() = default;

    virtual void print(const Row& row) = 0;
    // Around the rows of a batch of pieces: the list holds its view back, a terminal is shown the rows after.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// The rows given so far, for de-duplication.
class SeenRows {
public:
    SeenRows() = default;
    SeenRows(const SeenRows&) = delete;
    SeenRows& operator=(const SeenRows&) = delete;
    virtual ~SeenRows() = default;

    // True when no row with exactly this text (case-sensitive) was given; the row then counts as given.
    virtual bool admit(QStringView row) = 0;
};
