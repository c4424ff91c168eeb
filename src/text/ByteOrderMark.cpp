/*
 * Recognises a byte-order mark by testing the longest marks first. It also gives the mark's
 * length, so a reader can skip byteOrderMarkLength(mark) bytes and decode the rest.
 */
#include "text/ByteOrderMark.h"

ByteOrderMark byteOrderMarkOf(const char* bytes, qsizetype size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Each test checks size before reading, so a one-byte or empty input gives None without
    // reading past its end.
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
        return ByteOrderMark::Utf32Le;
    if (size >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
        return ByteOrderMark::Utf32Be;
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return ByteOrderMark::Utf8;
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return ByteOrderMark::Utf16Le;
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return ByteOrderMark::Utf16Be;
    return ByteOrderMark::None;
}

int byteOrderMarkLength(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::None:
        return 0;
    case ByteOrderMark::Utf8:
        return 3;
    case ByteOrderMark::Utf16Le:
    case ByteOrderMark::Utf16Be:
        return 2;
    case ByteOrderMark::Utf32Le:
    case ByteOrderMark::Utf32Be:
        return 4;
    }
    // Reached only for a value outside the enumerators, which no case matches.
    return 0;
}
