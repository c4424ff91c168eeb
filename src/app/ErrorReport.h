#pragma once
// The common error report: one message per failing step, naming the failure, the operation's location
// text and the step's line number. The window shows it in a message box; the command line writes it to
// standard error.

#include <QString>

class Dialogs;
class SettingsStore;

class ErrorReport {
public:
    ErrorReport() = default;
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;
    virtual ~ErrorReport() = default;

    virtual void report(const QString& description, const QString& location, int line) = 0;
};

inline constexpr char16_t kSupportAddressSetting[] = u"SupportAddress";
inline constexpr char16_t kDefaultSupportAddress[] = u"support@quarrow.example";

// The message exactly as the error box shows it.
QString errorReportText(const QString& description, const QString& location, int line, const QString& supportAddress);

// Shows each report in a message box captioned "Application Error" with the warning icon and OK only.
class MessageBoxErrorReport final : public ErrorReport {
public:
    MessageBoxErrorReport(Dialogs& dialogs, const SettingsStore& settings);
    void report(const QString& description, const QString& location, int line) override;

private:
    Dialogs& m_dialogs;
    const SettingsStore& m_settings;
};
