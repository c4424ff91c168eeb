#include "app/HelpMessages.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "desktop/Shell.h"
#include "kernel/PlatformError.h"
#include "kernel/Steps.h"

QString generalHelpText(const QString& contactPage)
{
    return QStringLiteral("Questions? Please contact Team Dervane at ") + contactPage;
}

QString pageNotOpenedMessage(const QString& address)
{
    return QStringLiteral("No program could open the web page ") + address;
}

QString regexLibraryHint()
{
    return QStringLiteral("Please use Regex Library button if you would like to load some examples.");
}

QString regexHelpQuestion()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("Regular expressions are strings like:") + lineBreak + lineBreak +
           QStringLiteral("(^|([\\.!\\?] +))([a-zA-Z]+)   -   extracts the first word from each sentence") + lineBreak +
           QStringLiteral("[a-z]+(?=[\\.!\\?])   -   extracts the last word in each sentence") + lineBreak +
           QStringLiteral("(?m)^\\s*([a-zA-Z0-9]+)   -   extracts the first word from each line") + lineBreak +
           lineBreak +
           QStringLiteral("Would you like this software to open the website with regular expressions description?");
}

HelpMessages::HelpMessages(Services services)
    : m_services(std::move(services))
{
}

QString HelpMessages::contactPage() const
{
    const QString page = m_services.settings.read(Settings::contactPage);
    return page.isEmpty() ? Settings::contactPage.defaultValue() : page;
}

void HelpMessages::showGeneralHelp()
{
    Steps step(m_services.errors, locationText(ReportLocation::showGeneralHelp));
    step(100, [&] { m_services.dialogs.tell(generalHelpText(contactPage())); });
}

void HelpMessages::showRegexHelp()
{
    Steps step(m_services.errors, locationText(ReportLocation::showRegexHelp));
    step(100, [&] { m_services.dialogs.tell(regexLibraryHint()); });
    step(102, [&] {
        if (!m_services.dialogs.ask(regexHelpQuestion(), MessageIcon::None))
            return;
        const QString page = QString::fromUtf16(kRegexHelpPage);
        // A desktop without a browser is no fault of this program: the user is told the address.
        try {
            m_services.shell.open(page);
        } catch (const PlatformError&) {
            m_services.dialogs.tell(pageNotOpenedMessage(page));
        }
    });
}
