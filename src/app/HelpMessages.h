#pragma once
// The two help buttons of the main window: the general help names the guide installed with the program (the
// README, opened with the desktop's viewer on request) or the contact page a user has set, and the
// regular-expression help points at the library window and offers to open a page that describes the pattern
// syntax.

#include "kernel/Services.h"

#include <QString>

// The pattern syntax of the engine the extraction run uses.
inline constexpr char16_t kRegexHelpPage[] = u"https://www.pcre.org/current/doc/html/pcre2pattern.html";

QString generalHelpText(const QString& contactPage);
// The general help where no contact page is set: the guide at path, with the offer to open it; the manual
// page when the guide is not installed (empty path).
QString guideHelpText(const QString& path);
// The guide's name in the data folders.
inline constexpr char16_t kGuideFile[] = u"README.md";
QString regexLibraryHint();
QString regexHelpQuestion();
// The plain message when no program could open the web page at address.
QString pageNotOpenedMessage(const QString& address);

class HelpMessages {
public:
    explicit HelpMessages(Services services);

    // The contact page: the setting "ContactPage", or the project's page when absent or empty.
    QString contactPage() const;
    // The guide's path, or empty when it is not installed.
    QString guidePath() const;

    // General "Help".
    void showGeneralHelp();
    // Regular-expression "Help".
    void showRegexHelp();

private:
    Services m_services;
};
