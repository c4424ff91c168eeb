#pragma once
// The padded-column text of "Save Regex Items To Text File", "Save Results As Text File" and --save, written
// by one set of rules: every cell is padded with blanks to its column's width and closed by a tab, every line
// ends in CR LF, and the text is UTF-8 (half of a surrogate pair as U+FFFD).

#include <QStringView>
#include <string>

// A cell longer than this many characters does not widen its column: it is written whole, closed by its tab,
// and the other rows keep the width of the rest. Padding every row to one very long match would make the file
// grow with the square of the text.
inline constexpr qsizetype kWidestPaddedCell = 1024;

// The width of a column once a cell of length code units is in it.
inline qsizetype widenedColumn(qsizetype width, qsizetype length)
{
    return length <= kWidestPaddedCell && length > width ? length : width;
}

// Closes a cell of length code units already in out: blanks up to the width (a longer cell stays whole), a tab.
inline void closePaddedCell(std::string& out, qsizetype length, qsizetype width)
{
    if (length < width)
        out.append(static_cast<size_t>(width - length), ' ');
    out.push_back('\t');
}

// Appends a whole cell: its text, then closes it.
void appendPaddedCell(std::string& out, QStringView text, qsizetype width);

inline void endPaddedLine(std::string& out)
{
    out.append("\r\n");
}
