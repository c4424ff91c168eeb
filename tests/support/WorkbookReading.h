#pragma once
// Reads a written .xlsx workbook back through the unzip program, to check what a spreadsheet would show.

#include <QByteArray>
#include <QString>
#include <QStringList>

// One entry of the workbook's zip archive; empty when it cannot be read.
QByteArray unzipEntry(const QString& xlsx, const QString& entry);

// The texts of the workbook's shared strings, in the order they were first written.
QStringList sharedStrings(const QString& xlsx);
