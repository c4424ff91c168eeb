#pragma once
// The user's spreadsheet program: whether one is installed, and handing it a workbook file to show.

#include <QString>

class SpreadsheetApp {
public:
    SpreadsheetApp() = default;
    SpreadsheetApp(const SpreadsheetApp&) = delete;
    SpreadsheetApp& operator=(const SpreadsheetApp&) = delete;
    virtual ~SpreadsheetApp() = default;

    // True when some program can open a .xlsx workbook; false for any failure of the look-up. Never throws.
    virtual bool isInstalled() const = 0;
    // Shows the workbook in that program, watching it only briefly. Throws PlatformError when nothing took it
    // or the program ended at once with a failure.
    virtual void open(const QString& workbookPath) = 0;
};
