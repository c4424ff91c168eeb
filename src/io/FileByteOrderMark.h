#pragma once
// The byte-order mark that opens a file on disk, read from its first four bytes.

#include "text/ByteOrderMark.h"

#include <QString>

// The mark of the file at path. Throws PlatformError when the file is not a regular file or cannot be
// opened or read.
ByteOrderMark byteOrderMarkOfFile(const QString& path);
