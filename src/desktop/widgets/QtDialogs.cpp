/*
 * Builds the dialogs from Qt's modal dialogs, each shown over the parent window once one is set.
 * Message and prompt texts have their carriage returns turned into line breaks. The file dialogs
 * start at the folder joined with the proposed name and get their filter from toQtFileFilter. The
 * save dialog appends the chosen type's extension to a name without one.
 */
#include "desktop/widgets/QtDialogs.h"

#include "desktop/FileFilter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
// Message texts keep their carriage returns; the box shows each as a line break.
QString displayText(QString text)
{
    // CRLF is replaced first, so the pair becomes one line break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString startPath(const FileDialogSetup& setup)
{
    // If either part is empty the other alone is the start; if both are given, the name goes
    // inside the folder.
    if (setup.initialFolder.isEmpty())
        return setup.initialFileName;
    if (setup.initialFileName.isEmpty())
        return setup.initialFolder;
    return QDir(setup.initialFolder).filePath(setup.initialFileName);
}
} // namespace

MessageAnswer QtDialogs::messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                    const QString& caption)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(caption);
    // Plain text, so the message's characters are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // An OK-only box always answers Ok, however it is closed; any other buttons value shows Yes
    // and No.
    if (buttons == MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Anything other than Yes, such as closing the box, answers No.
    return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& caption, const QString& defaultAnswer)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(m_parent, caption, displayText(prompt), QLineEdit::Normal, defaultAnswer, &accepted);
    // A cancelled dialog gives an empty string, as does an accepted empty answer.
    return accepted ? answer : QString();
}

QStringList QtDialogs::openFiles(const FileDialogSetup& setup)
{
    return QFileDialog::getOpenFileNames(m_parent, setup.title, startPath(setup), toQtFileFilter(setup.filter));
}

QString QtDialogs::saveFile(const FileDialogSetup& setup)
{
    // The program asks about overwriting itself, in its own words.
    QString chosenType;
    // DontConfirmOverwrite leaves the overwrite question to the caller; chosenType receives the
    // filter entry the user selected.
    QString name = QFileDialog::getSaveFileName(m_parent, setup.title, startPath(setup), toQtFileFilter(setup.filter),
                                                &chosenType, QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension takes the one of the file type chosen ("CSV Files (*.csv)"), since
    // the type decides what is written.
    static const QRegularExpression kOneExtension(QStringLiteral("\\(\\*(\\.[A-Za-z0-9]+)\\)$"));
    // Only an entry ending in a single "(*.ext)" matches. "CSV Files (*.csv)" captures ".csv",
    // while "All (*)" or an entry with two patterns captures nothing.
    const QRegularExpressionMatch extension = kOneExtension.match(chosenType);
    // A file name that already has a dot is kept as it is, and a cancelled dialog stays empty.
    // Example: "/tmp/report" with the CSV type becomes "/tmp/report.csv".
    if (!name.isEmpty() && extension.hasMatch() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += extension.captured(1);
    return name;
}

QString QtDialogs::browseFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(m_parent, title, startFolder);
}
