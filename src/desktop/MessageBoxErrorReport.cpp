/*
 * Shows each error report in a warning message box that has only OK, its text built by
 * errorReportText from the description, location, line and the support address read from the
 * settings on every report.
 */
#include "desktop/MessageBoxErrorReport.h"

#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"

MessageBoxErrorReport::MessageBoxErrorReport(Dialogs& dialogs, const SettingsStore& settings)
    : m_dialogs(dialogs)
    , m_settings(settings)
{
}

void MessageBoxErrorReport::report(const QString& description, const QString& location, int line)
{
    const QString address = m_settings.read(Settings::supportAddress);
    m_dialogs.messageBox(errorReportText(description, location, line, address), MessageButtons::Ok,
                         MessageIcon::Warning, QStringLiteral("Application Error"));
}
