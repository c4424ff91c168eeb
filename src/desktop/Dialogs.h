#pragma once
// Message boxes, input boxes and the file and folder dialogs. Operations talk to the user only through
// this interface, so tests answer with queued replies and read back every text that was shown.

#include <QString>
#include <QStringList>

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning, Information, Question };
enum class MessageAnswer { Ok, Yes, No };

struct FileDialogSetup {
    QString title;
    QString filter;          // "Description (*.ext)|*.ext|..." pieces, as a user would read them
    QString initialFileName; // may be empty
    QString initialFolder;   // may be empty
};

class Dialogs {
public:
    Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    virtual ~Dialogs() = default;

    // Shows text and waits; gives the button pressed (Ok for an OK box, No when a Yes/No box is dismissed).
    virtual MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                     const QString& caption) = 0;
    // Gives the typed answer; Cancel gives the empty string, the same as an empty answer.
    virtual QString inputBox(const QString& prompt, const QString& caption, const QString& defaultAnswer) = 0;
    // Gives the full paths chosen, in the dialog's order; empty when cancelled.
    virtual QStringList openFiles(const FileDialogSetup& setup) = 0;
    // Gives the full path chosen; empty when cancelled.
    virtual QString saveFile(const FileDialogSetup& setup) = 0;
    // Gives the folder chosen; empty when cancelled.
    virtual QString browseFolder(const QString& title, const QString& startFolder) = 0;

    // The plain message of most operations: OK only, no icon, the application title as caption.
    void tell(const QString& text);
    // A Yes/No question with the application title; true for Yes.
    bool ask(const QString& text, MessageIcon icon = MessageIcon::Question);
    // An input box captioned with the application title.
    QString prompt(const QString& prompt, const QString& defaultAnswer = {});
};
