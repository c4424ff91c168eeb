#pragma once
// One control of a window as laid out: the window builds the control from its row and the window's test
// checks the window against the same row. Positions are twips in the control's parent.

#include <QRect>

enum class ControlKind { Button, List, Frame, CheckBox, ProgressBar, Label };

struct ControlRow {
    ControlKind kind;
    // The name style sheets, stored layouts and outside tools know the control by.
    const char* objectName;
    // The text of a button, frame, box or label; for a list, the name a screen reader gives it.
    const char16_t* caption;
    QRect twips;           // left, top, width, height
    double fontPoints = 0; // 0: the window's own font
    const char16_t* hoverText = u"";
    // The word of the caption whose first letter becomes Alt+letter; empty for none.
    const char16_t* mnemonicWord = u"";
    // For a list: what a screen reader says it is for, before its hover text.
    const char16_t* description = u"";
};
