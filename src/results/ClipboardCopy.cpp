#include "results/ClipboardCopy.h"

#include "desktop/Clipboard.h"
#include "lists/IndexedRowList.h"

#include <algorithm>
#include <vector>

namespace {
template <class Action> void retryQuietly(Action&& action)
{
    for (int attempt = 0; attempt < kClipboardTries; ++attempt) {
        try {
            action();
            return;
        } catch (const std::exception&) {
            // Another program may hold the clipboard for a moment: try again.
        }
    }
}

QString cellText(const IndexedRowList& list, int row, int column)
{
    return list.cell(row, column);
}
} // namespace

void clearClipboard(Clipboard& clipboard)
{
    retryQuietly([&] { clipboard.clear(); });
}

void putClipboardText(Clipboard& clipboard, const QString& text)
{
    retryQuietly([&] { clipboard.setText(text); });
}

QString listviewClipboardText(const IndexedRowList& list, const YieldFunction& yield)
{
    const auto yieldNow = [&yield] {
        if (yield)
            yield();
    };
    const int columns = list.columnTotal();
    const int rows = list.count();

    // Rows may go away while the window is live; a row that is no longer there ends the pass.
    std::vector<qsizetype> widths(static_cast<size_t>(columns), 0);
    // The columns of a table or of a row's fields are plain tab-separated cells, which a spreadsheet pastes
    // into cells as they are; padding is for reading the other lists as text.
    bool padded = true;
    for (int column = 1; column < columns; ++column)
        padded = padded && list.columnField(column) == IndexedRowList::kSubItem;
    for (int column = 0; column < columns && padded; ++column) {
        qsizetype width = 0;
        for (int row = 0; row < rows; ++row) {
            yieldNow();
            if (row >= list.count())
                break;
            width = std::max(width, cellText(list, row, column).size());
        }
        widths[static_cast<size_t>(column)] = width;
    }

    QString text;
    for (int row = 0; row < rows; ++row) {
        yieldNow();
        const qsizetype lineStart = text.size();
        bool rowGone = false;
        for (int column = 0; column < columns; ++column) {
            yieldNow();
            if (row >= list.count()) {
                rowGone = true;
                break;
            }
            const QString cell = cellText(list, row, column);
            text.append(cell);
            // The last column's padding and tab would be dropped again at the end of the line.
            if (column + 1 < columns) {
                const qsizetype width = widths[static_cast<size_t>(column)];
                if (cell.size() < width)
                    text.resize(text.size() + (width - cell.size()), QLatin1Char(' '));
                text.append(QLatin1Char('\t'));
            }
        }
        if (rowGone) {
            text.truncate(lineStart);
            break;
        }
        // The line's final tab is gone already; now its trailing blanks.
        qsizetype end = text.size();
        while (end > lineStart && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        text.append(QLatin1StringView("\r\n"));
    }
    return text;
}

void copyListToClipboard(const IndexedRowList& list, Clipboard& clipboard, const YieldFunction& yield)
{
    if (list.count() == 0)
        return;
    const QString text = listviewClipboardText(list, yield);
    clearClipboard(clipboard);
    putClipboardText(clipboard, text);
}
