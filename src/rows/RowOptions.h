#pragma once

#include <QChar>
#include <QtGlobal>

// How matches become rows, the same for the window and the command line: a new option is one field here,
// one control of the window and one row of the command line's option table. The window's are read for
// every match, so a box changed during a run applies from the next match on.
struct RowOptions {
    bool keepDuplicates = false; // every match is a row, duplicates included; otherwise a row text stands once
    bool withFileName = false;   // the row is the file's path, one space, then the match
    qint64 maxRowsPerFile = 0;   // a file stops being searched once it gave this many rows; 0: no limit
    // The command line's prefix, in ripgrep's order: the path ends with a colon (a path with a space still
    // splits from its row), then the match's line and column, each with a colon, when asked.
    QChar fileNameEnd = QLatin1Char(' ');
    bool lineNumber = false;
    bool column = false;
};
