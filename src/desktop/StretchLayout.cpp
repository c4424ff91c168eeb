/*
 * Maps a control's twips rectangle at design size to pixels in a window that may be larger. Each
 * edge is divided into pixels at 15 twips to the pixel, then moved right by a share of the extra
 * width that grows with its x, and moved down by what the bands of its column give above it.
 */
#include "desktop/StretchLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTwipsPerPixel = 15;

// How far an edge at y (twips) moves down when the column has extra pixels to give.
int moveDown(int y, int extra, const StretchColumn* column)
{
    if (!column || extra <= 0)
        return 0;
    double moved = 0;
    for (const StretchBand& band : column->bands) {
        const double given = band.share * extra;
        // A band wholly above the edge gives its full share, a band the edge lies inside gives a
        // part in proportion to the depth, and a band below gives nothing. Example: band
        // 1000–3000, share 1, extra 40: an edge at 2000 moves 20, one at 3000 moves 40.
        if (y >= band.bottom)
            moved += given;
        else if (y > band.top && band.bottom > band.top)
            moved += given * (y - band.top) / (band.bottom - band.top);
    }
    return static_cast<int>(std::lround(moved));
}

int moveRight(int x, int extra, int designWidth)
{
    // Example: extra 100 pixels and a design width of 6000 twips: an edge at x 3000 moves 50
    // pixels.
    return extra <= 0 || designWidth <= 0 ? 0 : static_cast<int>(std::lround(double(extra) * x / designWidth));
}
} // namespace

QRect stretchedRect(const QRect& twipsRect, QSize designTwips, QSize sizePixels, std::span<const StretchColumn> columns)
{
    // Clamped at zero, so a window below its design size lays out as at design size.
    const int extraWidth = std::max(0, sizePixels.width() - designTwips.width() / kTwipsPerPixel);
    const int extraHeight = std::max(0, sizePixels.height() - designTwips.height() / kTwipsPerPixel);
    const StretchColumn* column = nullptr;
    // The last column whose range holds the control's left edge wins; a control in none never
    // moves down.
    for (const StretchColumn& candidate : columns)
        if (twipsRect.x() >= candidate.left && twipsRect.x() < candidate.right)
            column = &candidate;
    const int left = twipsRect.x();
    const int right = twipsRect.x() + twipsRect.width();
    const int top = twipsRect.y();
    const int bottom = twipsRect.y() + twipsRect.height();
    const int leftMove = moveRight(left, extraWidth, designTwips.width());
    const int topMove = moveDown(top, extraHeight, column);
    // Width and height take the far edge's move minus the near edge's, so they grow by the
    // difference.
    return {left / kTwipsPerPixel + leftMove, top / kTwipsPerPixel + topMove,
            twipsRect.width() / kTwipsPerPixel + moveRight(right, extraWidth, designTwips.width()) - leftMove,
            twipsRect.height() / kTwipsPerPixel + moveDown(bottom, extraHeight, column) - topMove};
}
