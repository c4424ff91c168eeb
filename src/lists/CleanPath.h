#pragma once
// Two helpers every adder of the file list shares: the path cleaning of a path built as folder + "/" + name,
// and the exact membership test of a row text.

#include <QString>

class IndexedRowList;

// Collapses doubled separators, pairwise in one left-to-right scan without overlap: a run of two or three
// "/" becomes one or two, a run of four becomes two. A leading run becomes a single "/" (there is no
// network-path prefix on this platform); a path of separators only becomes "/".
QString cleanPath(const QString& path);

// True when some row's text equals text exactly (same length, same characters, case distinct).
bool listContainsText(const IndexedRowList& list, const QString& text);
