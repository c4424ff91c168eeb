/*
 * Holds a constant table of the main window's controls, one ControlRow each, with its kind, name,
 * caption, rectangle in twips, font size, hover text and mnemonic. Lists carry an extra text after
 * the mnemonic. mainWindowControls returns the table whole, and mainWindowControl looks up one row
 * by MainControl. The rows must stand in the enum's order, because the lookup uses the enum's
 * value as the array index. The array's size is kMainControlCount, so a row too many fails to
 * compile.
 */
#include "app/MainWindowControls.h"

#include <array>

namespace {
// The font size every row made by button() gets; the other rows pass 0.
constexpr double kButtonPoints = 11.25;
// Hover text only for the file list, which alone takes dropped files.
constexpr char16_t kHoverFiles[] = u"Drag and drop files here. Double-click item to remove it. Move | line to "
                                   u"right and out of window to reveal full names.";
// Shared by the results and query lists: the file list's text without the drop hint.
constexpr char16_t kHoverLists[] =
    u"Double-click item to remove it. Move | line to right and out of window to reveal full names.";

// Fills ControlRow's fields in order: kind, object name, caption, rectangle in twips, font size,
// an empty hover text and the mnemonic. The default empty mnemonic means none, as for the two
// "Clear List" and two "Help" buttons.
constexpr ControlRow button(const char* name, const char16_t* caption, QRect twips, const char16_t* mnemonic = u"")
{
    // Buttons never get a hover text here; only rows written out in full have one.
    return {ControlKind::Button, name, caption, twips, kButtonPoints, u"", mnemonic};
}

// The check boxes stand in the options frame; their positions are the frame's.
const std::array<ControlRow, kMainControlCount> kControls = {{
    {ControlKind::List, "ListView1", u"Files", QRect(120, 120, 7800, 1935), 0, kHoverFiles, u"",
     u"The files to extract from."},
    // Under the file list, whose files it is about.
    {ControlKind::CheckBox, "ReadInside", u"Read inside archives and documents", QRect(120, 2120, 7800, 255), 0,
     u"Compressed files, zip, tar and 7z members, Word, Excel, PowerPoint, OpenDocument and PDF documents are "
     u"searched as the text they hold."},
    {ControlKind::Frame, "Frame2", u"Extraction Options", QRect(8040, 30, 7800, 750)},
    // Checked keeps every match, duplicates included.
    {ControlKind::CheckBox, "Check1", u"Keep duplicate results", QRect(4920, 300, 2535, 255), 0, u"", u"duplicate"},
    {ControlKind::CheckBox, "Check14", u"Show source filename next to extracted text", QRect(240, 300, 4335, 255), 0,
     u"", u"next"},
    {ControlKind::List, "ListView2", u"Results", QRect(8040, 1920, 7800, 4605), 0, kHoverLists, u"",
     u"The text of every match."},
    button("PushButton6", u"Save Results As Text File", QRect(8040, 6615, 3840, 405), u"Text"),
    button("PushButton12", u"Save Results As Excel File", QRect(12000, 6615, 3840, 405), u"Excel"),
    button("PushButton9", u"Clear List", QRect(12000, 7125, 3840, 405)),
    button("PushButton18", u"Copy Results To Clipboard", QRect(8040, 7125, 3840, 405), u"Copy"),
    button("PushButton1", u"Add Files", QRect(120, 2450, 3840, 405), u"Add"),
    button("PushButton5", u"Add All Files In Folder", QRect(4080, 2450, 3840, 405), u"Folder"),
    button("PushButton3", u"Remove Filenames Containing X", QRect(120, 3470, 3840, 405)),
    button("PushButton11", u"Remove Filenames Not Cont. X", QRect(4080, 3470, 3840, 405)),
    button("PushButton14", u"Clear List", QRect(4080, 2960, 3840, 405)),
    button("PushButton19", u"Remove Results Containing X", QRect(8040, 7635, 3840, 405)),
    button("PushButton20", u"Remove Results Not Containing X", QRect(12000, 7635, 3840, 405)),
    button("PushButton21", u"Load List Of Files From Text File", QRect(120, 2960, 3840, 405), u"List"),
    {ControlKind::ProgressBar, "ProgressBar1", u"Progress Bar", QRect(8040, 1420, 7800, 405)},
    // Two buttons are called "Clear List" and two "Help": they get no mnemonic, Alt would only move between them.
    button("PushButton22", u"Help", QRect(120, 3980, 3840, 405)),
    button("PushButton23", u"Load Sample/Example Files", QRect(4080, 3980, 3840, 405)),
    button("PushButton2", u"Add Regex Item", QRect(120, 6615, 3840, 405), u"Item"),
    button("PushButton4", u"Remove Selected Regex Item", QRect(4080, 6615, 3840, 405)),
    button("PushButton7", u"Clear All Items", QRect(120, 7125, 1920, 405)),
    button("PushButton8", u"Start Extracting", QRect(8040, 900, 7800, 405), u"Start"),
    button("PushButton10", u"Load Regex Items From Text File", QRect(120, 7635, 3840, 405)),
    button("PushButton13", u"Regex Library", QRect(4080, 7125, 3840, 405), u"Regex"),
    button("PushButton15", u"Help", QRect(2160, 7125, 1800, 405)),
    button("PushButton16", u"Save Regex Items To Text File", QRect(4080, 7635, 3840, 405)),
    {ControlKind::List, "ListView3", u"Regex queries", QRect(120, 4470, 7800, 2055), 0, kHoverLists, u"",
     u"The regular expressions run over every file."},
}};
} // namespace

// The span covers the whole array in enum order, so position i is the row of MainControl i; the
// window creates its controls in this order.
std::span<const ControlRow> mainWindowControls()
{
    // A span over the namespace-scope array, which lives as long as the program.
    return kControls;
}

// control must be one of MainControl's enumerators: its value indexes the array directly, with no
// range check.
const ControlRow& mainWindowControl(MainControl control)
{
    return kControls[static_cast<size_t>(control)];
}
