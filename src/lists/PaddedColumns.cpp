/*
 * Writes one padded cell: its text as UTF-8, then blanks and its closing tab.
 */
#include "lists/PaddedColumns.h"

#include "text/Utf8Encoding.h"

void appendPaddedCell(std::string& out, QStringView text, qsizetype width)
{
    appendUtf8(text, out, false);
    // Padding counts UTF-16 code units rather than bytes written, so a width of 3 around "é" adds
    // 2 blanks.
    closePaddedCell(out, text.size(), width);
}
