#pragma once
// The list-of-files text format, which also carries query lists: one entry per line, lines ended by CR LF,
// a lone CR or a lone LF, blanks kept, 8-bit text decoded as the file reader's 8-bit mode does.

#include <functional>
#include <QString>

// Calls onLine for each line in file order. Throws PlatformError when the file cannot be opened or read
// (a folder, no right, not a regular file); the lines given before the failure stay given.
void readListFileLines(const QString& path, const std::function<void(const QString&)>& onLine);
