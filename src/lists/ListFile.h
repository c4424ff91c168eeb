#pragma once
// The list-of-files text format, which also carries query lists: one entry per line, lines ended by CR LF,
// a lone CR or a lone LF (the file's last terminator adds no row), blanks kept. A byte-order mark picks the
// decoding and is no part of the first row; without one the text is 8-bit, decoded as the file reader does.

#include <functional>
#include <QByteArray>
#include <QString>

// Calls onLine for each line in file order. Throws PlatformError when the file cannot be opened or read
// (a folder, no right, not a regular file); the lines given before the failure stay given.
void readListFileLines(const QString& path, const std::function<void(const QString&)>& onLine);

// The lines of a list already read into memory (the standard input), as readListFileLines gives a file's;
// name stands for the list in messages.
void readListTextLines(const QByteArray& bytes, const QString& name, const std::function<void(const QString&)>& onLine);

// The whole list file's bytes; throws as readListFileLines does.
QByteArray readListFileBytes(const QString& path);
