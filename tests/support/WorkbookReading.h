#pragma once
// Reads a written .xlsx workbook back through the unzip program, to check what a spreadsheet would show.

#include <QByteArray>
#include <QString>
#include <QStringList>

// One entry of the workbook's zip archive; empty when it cannot be read.
QByteArray unzipEntry(const QString& xlsx, const QString& entry);

// The texts of the workbook's shared strings, in the order they were first written.
QStringList sharedStrings(const QString& xlsx);

// A cell text as a spreadsheet shows it: each _xHHHH_ of the stored text stands for the character HHHH.
QString decodeCellEscapes(const QString& stored);

// The texts of the first worksheet's cells in the order they stand (row by row), as a spreadsheet shows
// them, whether the workbook keeps them in its shared strings or in the cells themselves.
QStringList cellTexts(const QString& xlsx);
