#pragma once
// The regex library window's controls as laid out, in the order the window creates them (its Tab order).
// The window builds itself from this table; its test reads the same table.

#include "desktop/ControlRow.h"

#include <span>

enum class LibraryControl { ExampleList, AddSelected, AddAll, Exit, DescriptionFrame, Description };

inline constexpr int kLibraryControlCount = static_cast<int>(LibraryControl::Description) + 1;

// Every row, indexed by LibraryControl.
std::span<const ControlRow> libraryWindowControls();
const ControlRow& libraryWindowControl(LibraryControl control);
