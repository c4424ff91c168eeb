#pragma once
// Text out as UTF-8, by one rule for every place the program writes text (standard output, text files): half
// of a surrogate pair, which no UTF-8 can hold, is written as U+FFFD.

#include <QStringView>
#include <string>

// Appends one code point as UTF-8 to a byte container (std::string, QByteArray).
template <typename Bytes> void appendUtf8Code(Bytes& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The most bytes writeUtf8 may write for text: three a code unit.
constexpr qsizetype utf8Bound(QStringView text)
{
    return 3 * text.size();
}

// Writes text as UTF-8 at out, which has room for utf8Bound(text) bytes; gives the place after the last byte
// written. A lone surrogate is written as appendUtf8 writes it, and sets *lone when given.
char* writeUtf8(QStringView text, char* out, bool lossless, bool* lone = nullptr);

// Appends text as UTF-8 to out. A lone surrogate becomes U+FFFD, or with lossless set its own three-byte
// code, so that different texts never give the same bytes. Gives true when there was a lone surrogate.
bool appendUtf8(QStringView text, std::string& out, bool lossless);
