#pragma once
// Where the program looks for its optional files (skin, pointer files) and its sample folder: first the
// folder that holds the executable, where a copy run from its build or unpacked folder keeps them, then
// quarrow/ in each XDG data folder (~/.local/share/quarrow, /usr/local/share/quarrow, /usr/share/quarrow),
// where a user or an installed package keeps them.

#include <QString>
#include <QStringList>

class DataFolders {
public:
    // Only this folder (the working folder by default). Implicit, so that a test or a caller with one folder
    // can pass its path.
    DataFolders(const QString& folder = {});
    explicit DataFolders(QStringList folders);

    // The running program's folders: programFolder, then quarrow/ in $XDG_DATA_HOME and each folder of
    // $XDG_DATA_DIRS, and last share/quarrow/ beside programFolder's parent (an installation under a
    // prefix the XDG folders do not name, such as /opt/quarrow).
    static DataFolders forProgram(const QString& programFolder);

    // The path of name (a file or folder, relative) in the first folder that holds it; in the first folder
    // when none does, so that the caller's own existence test says it is absent.
    QString locate(const QString& name) const;

    const QStringList& folders() const { return m_folders; }

private:
    QStringList m_folders;
};
