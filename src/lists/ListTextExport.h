#pragma once
// The padded-column text export that the query list and the results list share (see PaddedColumns.h):
// every column is as wide as its longest text, heading included, cells over kWidestPaddedCell left out. It
// drives the progress bar, yields to the window before every cell, and reports failures through the common
// error report (ReportLocation::writePaddedColumns).

#include "kernel/Yield.h"
#include "lists/PaddedColumns.h"

#include <QString>
#include <QtGlobal>

class ErrorReport;
class ProgressDisplay;
class QIODevice;
class IndexedRowList;

// Writes the list to a device, opening it for writing when it is not open yet (the caller keeps it).
// fileName only names the file in the progress text. With no progress display every progress step is
// skipped. Never throws: every failure is reported once and the routine runs on to its end, leaving the
// progress display idle. Gives true only when the whole list was written.
bool writePaddedColumns(const IndexedRowList& list, QIODevice& device, const QString& fileName,
                        ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors);

// Writes the list to the named file through a part file beside it: the file is replaced only when all of it
// was written, so a failed save leaves an older file of that name as it was; a symbolic link is followed and
// kept. A pipe or device of that name is written in place instead of being replaced by a regular file, and a
// pipe that no program reads is reported instead of waited on. Gives true only when the file was written.
bool writePaddedColumns(const IndexedRowList& list, const QString& fileName, ProgressDisplay* progress,
                        const YieldFunction& yield, ErrorReport& errors);

// What a list file holds: the padded columns above; CSV (RFC 4180, the headings first, CR LF); or JSON Lines
// (one object a row, keyed by the headings, a repeated heading as "heading (2)").
enum class ListFileFormat { PaddedColumns, Csv, JsonLines };
// The format a file's name asks for: .csv, .jsonl or .ndjson; anything else is padded columns.
ListFileFormat listFileFormatFor(const QString& fileName);
// writePaddedColumns in any of the formats.
bool writeListFile(const IndexedRowList& list, const QString& fileName, ListFileFormat format,
                   ProgressDisplay* progress, const YieldFunction& yield, ErrorReport& errors);

// The progress value after row `row` (counting from 1) of `total`: (row + total div 2000) / total x 100,
// the division by 2000 whole, the rest in floating point. It runs up to 0.05 past 100 for long lists.
double rowProgressValue(qint64 row, qint64 total);
// The whole percentage a bar shows for such a value: rounded, and full for anything above 100.
int shownProgressValue(double value);
// The file part of a path as the progress text names it: the text after the last separator.
QString progressFilePart(const QString& fileName);
