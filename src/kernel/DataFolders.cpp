/*
 * Holds an ordered list of folders that are searched for optional files. locate returns the first
 * hit, and otherwise a path in the first folder.
 */
#include "kernel/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DataFolders::DataFolders(const QString& folder)
    : m_folders{folder}
{
}

DataFolders::DataFolders(QStringList folders)
    : m_folders(std::move(folders))
{
    // An empty list is given one empty folder, so that locate's first() always has an element.
    if (m_folders.isEmpty())
        m_folders << QString();
}

DataFolders DataFolders::forProgram(const QString& programFolder)
{
    QStringList folders{programFolder};
    const auto add = [&folders](const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        // Each path is compared after cleaning, so a folder that is named twice is searched only
        // once.
        if (!folders.contains(clean))
            folders << clean;
    };
    for (const QString& dataFolder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(dataFolder + QStringLiteral("/quarrow"));
    add(programFolder + QStringLiteral("/../share/quarrow"));
    return DataFolders(folders);
}

QString DataFolders::locate(const QString& name) const
{
    for (const QString& folder : m_folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return m_folders.first() + QLatin1Char('/') + name;
}
