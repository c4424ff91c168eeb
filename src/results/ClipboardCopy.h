#pragma once
// The results list as clipboard text: one line per row, columns padded to their longest cell and split by
// tabs, the last column's padding and any trailing blanks dropped, CR LF after every line, no heading. The
// clipboard helpers retry a busy clipboard quietly.

#include "kernel/Yield.h"

#include <QString>

class Clipboard;
class IndexedRowList;

// How often the clipboard helpers try before they give up without a word.
inline constexpr int kClipboardTries = 1000;

// Empties the clipboard; failures are retried, never reported.
void clearClipboard(Clipboard& clipboard);
// Places the text on the clipboard as plain text; failures are retried, never reported.
void putClipboardText(Clipboard& clipboard, const QString& text);

// The clipboard text of a list, yielding before every row and every cell.
QString listviewClipboardText(const IndexedRowList& list, const YieldFunction& yield);
// Puts the list's text on the clipboard; an empty list leaves the clipboard as it was.
void copyListToClipboard(const IndexedRowList& list, Clipboard& clipboard, const YieldFunction& yield);
