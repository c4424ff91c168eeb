/*
 * Builds the error box's text from the failure, location, line and a support address, and shows it
 * through the dialogs as a warning with OK only.
 */
#include "app/ErrorReport.h"

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

QString errorReportText(const QString& description, const QString& location, int line, const QString& supportAddress)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") + supportAddress;
}

MessageBoxErrorReport::MessageBoxErrorReport(Dialogs& dialogs, const SettingsStore& settings)
    : m_dialogs(dialogs)
    , m_settings(settings)
{
}

void MessageBoxErrorReport::report(const QString& description, const QString& location, int line)
{
    // Read afresh at every report, so a changed setting shows in the next message.
    const QString address =
        m_settings.read(QString::fromUtf16(kSupportAddressSetting), QString::fromUtf16(kDefaultSupportAddress));
    m_dialogs.messageBox(errorReportText(description, location, line, address), MessageButtons::Ok,
                         MessageIcon::Warning, QStringLiteral("Application Error"));
}
