#pragma once
// The widths of a list's columns as its view shows them: each as wide as it wants (its widest cell in view,
// its heading included) as far as the view's room allows. When the wanted widths do not fit, the widest give
// way first, all down to the same width and never below the minimum, so no column takes the room of the
// others; a width the user set is kept as it is.

#include <vector>

// wanted: each column's wanted width (for a kept column, its width); kept: the columns whose width the user
// set; room: the view's width. All in pixels.
std::vector<int> fitColumnWidths(const std::vector<int>& wanted, const std::vector<bool>& kept, int room, int minimum);
