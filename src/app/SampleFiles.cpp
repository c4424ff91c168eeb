/*
 * Keeps the sample folder's file list as a scrambled setting and loads it back into the file list.
 * At start-up the list is built from the folder only when the setting is empty. Loading
 * unscrambles it, appends the paths that still exist and are not listed yet, then offers to open
 * the folder. loadSamples runs that and then adds the example query, each as its own numbered step
 * of the error report.
 */
#include "app/SampleFiles.h"
#include "kernel/ReportLocations.h"

#include "app/TextScrambler.h"
#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "desktop/Shell.h"
#include "io/FileExists.h"
#include "kernel/PlatformError.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"

#include <QDir>
#include <QFileInfo>

QString sampleFolderQuestion()
{
    return QStringLiteral("Would you like this software to open the folder where these sample files are stored (so "
                          "that you can view them before working with them)?");
}

QString folderNotOpenedMessage(const QString& folder)
{
    return QStringLiteral("No program could open the folder ") + folder;
}

QStringList listSampleFileNames(const QString& folder)
{
    QStringList names;
    // By name without regard to case, as the folder import lists a folder, so the samples come in a stable,
    // readable order whatever order the file system keeps.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        // QDir::System also lists special files and broken links, and isFile keeps only the
        // regular files among them.
        if (info.isFile())
            names << info.fileName();
    }
    return names;
}

SampleFiles::SampleFiles(Services services)
    : m_services(std::move(services))
{
}

QString SampleFiles::samplesFolder() const
{
    return m_services.dataFolders.locate(QStringLiteral("Samples"));
}

QString SampleFiles::scrambleKey() const
{
    const QString key = m_services.settings.read(Settings::scrambleKey);
    // An empty key cannot scramble anything.
    return key.isEmpty() ? Settings::scrambleKey.defaultValue() : key;
}

void SampleFiles::storeSampleListWhenEmpty()
{
    // The setting is read with an empty default, so an absent setting counts as empty, just like a
    // stored empty one.
    if (m_services.settings.read(Settings::sampleList.name(), QString()).isEmpty())
        saveSampleListSetting();
}

void SampleFiles::saveSampleListSetting()
{
    QStringList paths;
    for (const QString& name : listSampleFileNames(samplesFolder()))
        paths << samplesFolder() + QLatin1Char('/') + name;
    const QString joined = paths.join(QLatin1Char('|'));
    // The scrambled text is what is stored. scrambleKey supplies the default key whenever the
    // stored key is empty.
    m_services.settings.store(Settings::sampleList, scrambleText(joined, scrambleKey(), m_services.yield));
}

void SampleFiles::loadSampleFiles(IndexedRowList& list)
{
    const QString stored = m_services.settings.read(Settings::sampleList);
    const QString paths = unscrambleText(stored, scrambleKey(), m_services.yield);
    // An empty or absent setting unscrambles to empty text, and then nothing is appended.
    if (!paths.isEmpty()) {
        for (const QString& path : paths.split(QLatin1Char('|'))) {
            // Missing files are skipped and listed ones are not added twice, so a second load adds
            // nothing new.
            if (fileExists(path) && !list.containsText(path))
                list.append(path);
        }
    }
    // The question is asked even when no path was appended, and a no answer ends here.
    if (!m_services.dialogs.ask(sampleFolderQuestion(), MessageIcon::None))
        return;
    const QString folder = samplesFolder() + QLatin1Char('/');
    // A desktop without a file manager is no fault of this program: the user is told where the files are.
    try {
        m_services.shell.open(folder);
    } catch (const PlatformError&) {
        m_services.dialogs.tell(folderNotOpenedMessage(folder));
    }
}

void SampleFiles::loadSamples(IndexedRowList& files, IndexedRowList& queries)
{
    Steps step(m_services.errors, locationText(ReportLocation::loadSamples));
    // Each part runs as its own step, under the samples location and the number given here.
    step(100, [&] { loadSampleFiles(files); });
    step(102, [&] {
        const QString query = QString::fromUtf16(kSampleQuery);
        if (!queries.containsText(query))
            queries.append(query);
    });
}
