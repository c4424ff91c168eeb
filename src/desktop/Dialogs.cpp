/*
 * These helpers fix the caption to the application title and simplify the answer of messageBox or
 * inputBox.
 */
#include "desktop/Dialogs.h"

#include "kernel/AppTitle.h"

void Dialogs::tell(const QString& text)
{
    messageBox(text, MessageButtons::Ok, MessageIcon::None, applicationTitle());
}

bool Dialogs::ask(const QString& text, MessageIcon icon)
{
    // Only Yes gives true; a dismissed box reads as No.
    return messageBox(text, MessageButtons::YesNo, icon, applicationTitle()) == MessageAnswer::Yes;
}

QString Dialogs::prompt(const QString& promptText, const QString& defaultAnswer)
{
    return inputBox(promptText, applicationTitle(), defaultAnswer);
}
