/*
 * Holds the regex library window's control table and gives it whole or one row at a time.
 */
#include "queries/LibraryWindowControls.h"

#include <array>

namespace {
// Font size of the three buttons.
constexpr double kButtonPoints = 11.25;

// The description label stands in its frame; its position is the frame's.
const std::array<ControlRow, kLibraryControlCount> kControls = {{
    {ControlKind::List, "ListView1", u"Regex library", QRect(120, 120, 7800, 3165), 0, u"", u"",
     u"Example regular expressions; a click shows the description of one below."},
    {ControlKind::Button, "PushButton1", u"Add Selected Regex Item", QRect(120, 4170, 3840, 405), kButtonPoints},
    {ControlKind::Button, "PushButton3", u"Add All Regex Items", QRect(4080, 4170, 3840, 405), kButtonPoints},
    {ControlKind::Button, "PushButton2", u"Exit", QRect(120, 4680, 7800, 405), kButtonPoints},
    {ControlKind::Frame, "Frame1", u"Description Of Selected Option", QRect(120, 3330, 7800, 735)},
    {ControlKind::Label, "Label1", u"", QRect(240, 300, 7410, 270)},
}};
} // namespace

// The six rows in this order; the Tab order puts "PushButton3" before "PushButton2".
std::span<const ControlRow> libraryWindowControls()
{
    return kControls;
}

const ControlRow& libraryWindowControl(LibraryControl control)
{
    // Indexing by the enum's value relies on the rows being in the enum's order:
    // LibraryControl::Exit is 3, the "Exit" button.
    return kControls[static_cast<size_t>(control)];
}
