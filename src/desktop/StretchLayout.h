#pragma once
// Where a control laid out in twips at a window's design size stands once the window is larger: every edge
// moves right by the extra width in the proportion of its distance from the window's left edge, so side by
// side controls widen alike and never meet; and each column of the window gives its extra height to its
// bands (the lists), each by its share, so the controls below a band move down and keep their height. At the
// design size every control stands exactly where its twips put it.

#include <QRect>
#include <QSize>
#include <span>
#include <vector>

struct StretchBand {
    int top = 0;      // twips
    int bottom = 0;   // twips
    double share = 1; // of the extra height
};

// The controls whose left edge lies in [left, right) (twips) and the bands that take their extra height.
struct StretchColumn {
    int left = 0;
    int right = 0;
    std::vector<StretchBand> bands;
};

// The control's geometry in pixels in a window of sizePixels (never smaller than the design's).
QRect stretchedRect(const QRect& twipsRect, QSize designTwips, QSize sizePixels,
                    std::span<const StretchColumn> columns);
