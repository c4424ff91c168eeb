#pragma once
// Reads a pattern's text for what lets a search skip text: a code unit that every match holds, in a pattern
// whose matches can never hold a line feed. A search then needs to look only at the lines that hold that unit,
// as grep-like tools do. The reading is conservative: anything it does not know for certain (look-around,
// back-references, options set inside the pattern, escapes of code points, classes that could take a line feed)
// gives no unit, and the pattern is searched as a whole.
//
// Only punctuation counts as such a unit: it has no case (so it holds under caseless matching) and is rarer
// than letters, digits and spaces, which would leave nearly every line to search.

#include <optional>
#include <QStringView>

// The unit, or none. dotTakesLineFeed: whether . matches a line feed under the engine's newline convention.
std::optional<char16_t> lineLiteral(QStringView pattern, bool dotTakesLineFeed);
