#pragma once
// Tells which byte-order mark, if any, opens a file's bytes. The reader decodes the text after the mark
// with the encoding the mark names; a file without one is 8-bit text.

#include <QString>

enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The mark at the start of bytes (of which size are there). The four-byte marks are tested first, so
// FF FE 00 00 is UTF-32 little-endian, not UTF-16 little-endian followed by a NUL.
ByteOrderMark byteOrderMarkOf(const char* bytes, qsizetype size);

// How many bytes the mark takes (0 for None).
int byteOrderMarkLength(ByteOrderMark mark);
