/*
 * Builds the texts of the two help buttons and runs their dialogs. showGeneralHelp chooses between
 * a contact page the user stored, the guide found in the data folders, and a plain pointer to the
 * manual page when neither exists. showRegexHelp first points at the library window, then asks
 * before opening the syntax page. Each dialog runs as a step of a Steps object made with the error
 * report and the location's text. A PlatformError from the shell while opening is caught and
 * turned into a plain message naming the path or address.
 */
#include "app/HelpMessages.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "desktop/Shell.h"
#include "io/FileExists.h"
#include "kernel/PlatformError.h"
#include "kernel/Steps.h"

#include <QFileInfo>

QString generalHelpText(const QString& contactPage)
{
    return QStringLiteral("Questions? Please contact Team Dervane at ") + contactPage;
}

QString guideHelpText(const QString& path)
{
    // An empty path means guidePath found no guide, so this text only names the manual page and
    // asks nothing.
    if (path.isEmpty())
        return QStringLiteral("Questions? Please read the manual page: man quarrow");
    // Lines break with "\r\n", as in regexHelpQuestion.
    return QStringLiteral("Questions? Please read the guide that comes with Quarrow:\r\n") + path +
           QStringLiteral("\r\n\r\nWould you like this software to open it?");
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
    // An empty stored value counts as absent and gives the setting's default.
    return page.isEmpty() ? Settings::contactPage.defaultValue() : page;
}

QString HelpMessages::guidePath() const
{
    const QString path = m_services.dataFolders.locate(QString::fromUtf16(kGuideFile));
    // A located path that does not exist gives an empty string, which showGeneralHelp reads as
    // "guide not installed".
    return fileExists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

void HelpMessages::showGeneralHelp()
{
    Steps step(m_services.errors, locationText(ReportLocation::showGeneralHelp));
    // A contact page the user set is named as ever; otherwise the guide installed with the program, since the
    // page the program knows of by default is no real address.
    const QString stored = m_services.settings.read(Settings::contactPage);
    // A stored value equal to the default counts as unset, so the default page from contactPage()
    // is never offered here.
    if (!stored.isEmpty() && stored != Settings::contactPage.defaultValue()) {
        step(100, [&] { m_services.dialogs.tell(generalHelpText(stored)); });
        return;
    }
    const QString guide = guidePath();
    if (guide.isEmpty()) {
        // guide is empty here, so the message has no question and nothing is opened.
        step(100, [&] { m_services.dialogs.tell(guideHelpText(guide)); });
        return;
    }
    step(100, [&] {
        // Declining the question ends the step without opening anything.
        if (!m_services.dialogs.ask(guideHelpText(guide), MessageIcon::None))
            return;
        // A desktop without a viewer is no fault of this program: the user is told the path.
        try {
            m_services.shell.open(guide);
        } catch (const PlatformError&) {
            m_services.dialogs.tell(QStringLiteral("No program could open the guide ") + guide);
        }
    });
}

void HelpMessages::showRegexHelp()
{
    Steps step(m_services.errors, locationText(ReportLocation::showRegexHelp));
    // The hint is its own step (100), told before and apart from the question; the question and
    // the opening are step 102.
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
