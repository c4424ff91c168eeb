#pragma once
// What lets the main window be driven from the keyboard and read by a screen reader: the Tab order as the
// layout reads, shortcut keys and mnemonics that press its buttons, and names and descriptions of its lists.

class MainWindow;
class QWidget;

// Chains the keyboard focus through the window's controls as the layout reads: the left half from top to
// bottom (left to right within a row), then the right half the same way.
void setTabOrderByLayout(QWidget& window);

// The main window's shortcut keys (F5 and Ctrl+Return start, Ctrl+O adds files, Ctrl+S saves the results
// as text), its controls' mnemonics, and the accessible names and descriptions of its three lists. Each key
// clicks its button, so it does exactly what the click does.
void addMainWindowKeys(MainWindow& window);
