#pragma once
// SpreadsheetApp on a freedesktop system: a program is installed when the desktop names a default handler for
// .xlsx files (xdg-mime) or a known spreadsheet program is on the PATH. The workbook is opened through the
// desktop shell, and through that program directly when the shell's handler is missing or fails at once.

#include "desktop/ProgramLaunch.h"
#include "desktop/SpreadsheetApp.h"

#include <QStringList>

class Shell;

inline constexpr char kXlsxMimeType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

class DesktopSpreadsheetApp final : public SpreadsheetApp {
public:
    explicit DesktopSpreadsheetApp(Shell& shell, std::chrono::milliseconds watchTime = kLaunchWatchTime);

    bool isInstalled() const override;
    void open(const QString& workbookPath) override;

    // The programs looked for on the PATH, in order of preference.
    static QStringList knownPrograms();
    // The desktop file of the default .xlsx handler, or empty when none is named or xdg-mime is missing.
    static QString defaultHandler();
    // The first known program on the PATH, or empty.
    static QString knownProgramOnPath();

private:
    Shell& m_shell;
    std::chrono::milliseconds m_watchTime;
};
