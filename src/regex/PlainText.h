#pragma once
// Reads whether a pattern matches one text and nothing else, case for case: a plain-text query (a -F query, whose
// text the command line wraps in \Q...\E, or a word with no sign that means more). Its matches are then the places
// where that text occurs, which a scan for many such texts at once can find without the engine. The reading is
// conservative: anything but plain characters, \Q...\E and escaped signs gives none.

#include <optional>
#include <QString>
#include <QStringView>

// The text, or none; never an empty one (an empty pattern matches the empty string everywhere).
std::optional<QString> plainText(QStringView pattern);
