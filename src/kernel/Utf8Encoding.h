#pragma once
// Text out as UTF-8, by one rule for every place the program writes text (standard output, text files): half
// of a surrogate pair, which no UTF-8 can hold, is written as U+FFFD.

#include <QStringView>
#include <string>

// Appends text as UTF-8 to out. A lone surrogate becomes U+FFFD, or with lossless set its own three-byte
// code, so that different texts never give the same bytes. Gives true when there was a lone surrogate.
bool appendUtf8(QStringView text, std::string& out, bool lossless);
