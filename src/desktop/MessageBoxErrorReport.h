#pragma once
// The window's error report: each report in a message box captioned "Application Error" with the
// warning icon and OK only, naming the support address kept in the settings.

#include "kernel/ErrorReport.h"

class Dialogs;
class SettingsStore;

class MessageBoxErrorReport final : public ErrorReport {
public:
    MessageBoxErrorReport(Dialogs& dialogs, const SettingsStore& settings);
    void report(const QString& description, const QString& location, int line) override;

private:
    Dialogs& m_dialogs;
    const SettingsStore& m_settings;
};
