/*
 * Shows an error report as a warning box with one OK button, its text built from the description,
 * location, line and the support address read from the settings.
 */
#include "platform/MessageBoxErrorReport.h"

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

MessageBoxErrorReport::MessageBoxErrorReport(Dialogs& dialogs, const SettingsStore& settings)
    : m_dialogs(dialogs)
    , m_settings(settings)
{
}

void MessageBoxErrorReport::report(const QString& description, const QString& location, int line)
{
    // The address is read again for each report, so a changed setting shows in the next one.
    const QString address = m_settings.read(Settings::supportAddress);
    m_dialogs.messageBox(errorReportText(description, location, line, address), MessageButtons::Ok,
                         MessageIcon::Warning, QStringLiteral("Application Error"));
}
