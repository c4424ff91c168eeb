#pragma once
// Dialogs over Qt's message box, input dialog and file dialogs.

#include "desktop/Dialogs.h"

class QWidget;

class QtDialogs final : public Dialogs {
public:
    QtDialogs() = default;
    // Dialogs are shown over this window once it exists.
    void setParentWindow(QWidget* window) { m_parent = window; }

    MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultAnswer) override;
    QStringList openFiles(const FileDialogSetup& setup) override;
    QString saveFile(const FileDialogSetup& setup) override;
    QString browseFolder(const QString& title, const QString& startFolder) override;

private:
    QWidget* m_parent = nullptr;
};
