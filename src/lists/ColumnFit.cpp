/*
 * Computes column widths. Columns the user sized keep their width and take their room first; when
 * the other columns do not fit in what is left, those are capped at one common width.
 */
#include "lists/ColumnFit.h"

#include <algorithm>
#include <numeric>

std::vector<int> fitColumnWidths(const std::vector<int>& wanted, const std::vector<bool>& kept, int room, int minimum)
{
    std::vector<int> widths(wanted.begin(), wanted.end());
    std::vector<int> flexible;
    int left = room;
    for (size_t column = 0; column < widths.size(); ++column) {
        if (column < kept.size() && kept[column])
            left -= widths[column];
        else
            flexible.push_back(widths[column]);
    }
    const long long total = std::accumulate(flexible.begin(), flexible.end(), 0LL);
    if (flexible.empty() || total <= left)
        return widths;
    // The cap: the narrow columns keep their width, the rest share what is left alike.
    std::sort(flexible.begin(), flexible.end());
    int cap = minimum;
    long long narrower = 0;
    // Sorted widths 50, 100, 300 with 300 left: 50 and 100 fit, but 150 + 300 exceeds 300, so cap
    // = (300 - 150) / 1 = 150 and the widths become 50, 100, 150.
    for (size_t place = 0; place < flexible.size(); ++place) {
        const auto wider = static_cast<long long>(flexible.size() - place);
        if (narrower + flexible[place] * wider > left) {
            cap = static_cast<int>((left - narrower) / wider);
            break;
        }
        narrower += flexible[place];
    }
    // Kept columns wider than the room leave a negative share, so the minimum bounds the cap.
    cap = std::max(cap, minimum);
    for (size_t column = 0; column < widths.size(); ++column)
        if (column >= kept.size() || !kept[column])
            widths[column] = std::min(widths[column], cap);
    return widths;
}
