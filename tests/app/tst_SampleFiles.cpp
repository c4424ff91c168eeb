// The sample files: the stored, scrambled list taken at start-up, "Load Sample/Example Files" adding each
// file and the example query once, the question about opening the folder, and the failures on the way.

#include "app/SampleFiles.h"
#include "app/TextScrambler.h"
#include "desktop/QtSettingsStore.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"
#include "support/ListRows.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reverses the stored scrambling with the given key, which defaults to the built-in one that
// scrambleKey falls back to when the setting is empty.
QString unscrambled(const QString& stored, const QString& key = QStringLiteral("marigold"))
{
    return unscrambleText(stored, key, {});
}
} // namespace

class TestSampleFiles : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so each test gets a fresh temporary application folder and
    // fresh fakes whose data folder points at it. samples() is that folder's Samples subfolder.
    void init();
    void storesTheScrambledPathsOfEveryFile();
    void anEmptyOrMissingFolderStoresTheEmptyString_data();
    void anEmptyOrMissingFolderStoresTheEmptyString();
    void startUpKeepsAStoredListAndRebuildsAnEmptyOne();
    void usesTheKeySetting();
    void pressingTwiceAddsEveryFileAndTheQueryOnce();
    void asksAboutTheFolderAndOpensItOnYes();
    void membershipIsExactAndCaseSensitive();
    void skipsFilesThatAreGone();
    void noStoredListAddsOnlyTheQuery();
    void aStoredListSurvivesTheRealSettingsFile();
    void failuresAreToldAndTheQueryIsStillAdded_data();
    void failuresAreToldAndTheQueryIsStillAdded();

private:
    std::unique_ptr<QTemporaryDir> m_appFolder;
    std::unique_ptr<FakeServices> m_fakes;
    QString samples() const { return m_appFolder->path() + QStringLiteral("/Samples"); }
    QStringList makeSamples();
};

void TestSampleFiles::init()
{
    m_appFolder = std::make_unique<QTemporaryDir>();
    m_fakes = std::make_unique<FakeServices>();
    m_fakes->dataFolders = m_appFolder->path();
}

// Writes four sample files, with a space, a leading dot and a non-ASCII letter among their names,
// and returns them in creation order, which is not the order they are stored in.
QStringList TestSampleFiles::makeSamples()
{
    const QStringList paths{samples() + QStringLiteral("/harbour.txt"), samples() + QStringLiteral("/garden notes.txt"),
                            samples() + QStringLiteral("/.hidden"), samples() + QStringLiteral("/zoë.txt")};
    for (const QString& path : paths)
        writeFile(path, "text");
    QDir().mkpath(samples() + QStringLiteral("/a folder")); // folders are not sample files
    return paths;
}

void TestSampleFiles::storesTheScrambledPathsOfEveryFile()
{
    makeSamples();
    // Scans the Samples folder and stores the result in the "Snapshot" setting.
    SampleFiles(m_fakes->services()).saveSampleListSetting();

    const QString stored = m_fakes->settings.values.value(QStringLiteral("Snapshot"));
    QVERIFY(!stored.isEmpty());
    // The stored value must not show file names in plain text.
    QVERIFY(!stored.contains(QStringLiteral("harbour")));
    const QString list = unscrambled(stored);
    // The paths are joined by '|' with no separator at either end.
    QVERIFY(!list.startsWith(QLatin1Char('|')));
    QVERIFY(!list.endsWith(QLatin1Char('|')));
    const QStringList pieces = list.split(QLatin1Char('|'));
    // Stored in name order: ".hidden" first, because '.' sorts before letters, and "zoë.txt" last.
    // The subfolder is left out.
    QCOMPARE(pieces,
             (QStringList{samples() + QStringLiteral("/.hidden"), samples() + QStringLiteral("/garden notes.txt"),
                          samples() + QStringLiteral("/harbour.txt"), samples() + QStringLiteral("/zoë.txt")}));
    // Saving makes exactly one settings write.
    QCOMPARE(m_fakes->settings.writes.size(), 1);
}

void TestSampleFiles::anEmptyOrMissingFolderStoresTheEmptyString_data()
{
    QTest::addColumn<bool>("makeFolder");
    QTest::newRow("empty folder") << true;
    QTest::newRow("missing folder") << false;
}

void TestSampleFiles::anEmptyOrMissingFolderStoresTheEmptyString()
{
    QFETCH(bool, makeFolder);
    if (makeFolder)
        QDir().mkpath(samples());
    // With nothing stored yet, the scan writes an empty list, recorded by the fake as "Snapshot=".
    SampleFiles(m_fakes->services()).storeSampleListWhenEmpty();
    QCOMPARE(m_fakes->settings.writes, QStringList{QStringLiteral("Snapshot=")});

    // The button then adds no file, but still the query, and still asks.
    IndexedRowList files;
    IndexedRowList queries;
    // loadSamples adds the stored files and the sample query, then asks about opening the folder.
    SampleFiles(m_fakes->services()).loadSamples(files, queries);
    QCOMPARE(files.count(), 0);
    QCOMPARE(rowTexts(queries), QStringList{QString::fromUtf16(kSampleQuery)});
    QCOMPARE(m_fakes->dialogs.messageTexts(), QStringList{sampleFolderQuestion()});
    QVERIFY(m_fakes->errors.reports.isEmpty());
}

void TestSampleFiles::startUpKeepsAStoredListAndRebuildsAnEmptyOne()
{
    makeSamples();
    // A value that is already stored stops the rebuild: no write is made.
    m_fakes->settings.values[QStringLiteral("Snapshot")] = QStringLiteral("kept");
    SampleFiles(m_fakes->services()).storeSampleListWhenEmpty();
    QVERIFY(m_fakes->settings.writes.isEmpty());

    // An empty stored value counts as none, so the folder is scanned again and all four files are
    // stored.
    m_fakes->settings.values[QStringLiteral("Snapshot")] = QString();
    SampleFiles(m_fakes->services()).storeSampleListWhenEmpty();
    QCOMPARE(m_fakes->settings.writes.size(), 1);
    QCOMPARE(unscrambled(m_fakes->settings.values.value(QStringLiteral("Snapshot"))).split(QLatin1Char('|')).size(), 4);
}

void TestSampleFiles::usesTheKeySetting()
{
    writeFile(samples() + QStringLiteral("/one.txt"), "text");
    // A non-empty ScrambleKey setting replaces the built-in key, both for storing and for reading
    // back.
    m_fakes->settings.values[QStringLiteral("ScrambleKey")] = QStringLiteral("juniper");
    SampleFiles samplesOp(m_fakes->services());
    QCOMPARE(samplesOp.scrambleKey(), QStringLiteral("juniper"));
    samplesOp.saveSampleListSetting();
    const QString stored = m_fakes->settings.values.value(QStringLiteral("Snapshot"));
    QCOMPARE(unscrambled(stored, QStringLiteral("juniper")), samples() + QStringLiteral("/one.txt"));
    // The built-in key does not give the path back from a value scrambled with another key.
    QVERIFY(unscrambled(stored) != samples() + QStringLiteral("/one.txt"));

    IndexedRowList files;
    // loadSampleFiles reads the list with the same key and adds only the files.
    samplesOp.loadSampleFiles(files);
    QCOMPARE(rowTexts(files), QStringList{samples() + QStringLiteral("/one.txt")});

    // An empty key cannot scramble: the built-in one stands in.
    m_fakes->settings.values[QStringLiteral("ScrambleKey")] = QString();
    QCOMPARE(samplesOp.scrambleKey(), QStringLiteral("marigold"));
}

void TestSampleFiles::pressingTwiceAddsEveryFileAndTheQueryOnce()
{
    const QStringList paths = makeSamples();
    SampleFiles samplesOp(m_fakes->services());
    samplesOp.saveSampleListSetting();
    IndexedRowList files;
    IndexedRowList queries;
    // A user's query already in the list stays first, and the sample query is appended after it.
    queries.append(QStringLiteral("\\d+"));

    // The second press adds no file or query again, but asks the question again: 2 messages.
    samplesOp.loadSamples(files, queries);
    samplesOp.loadSamples(files, queries);

    const QStringList added = rowTexts(files);
    QCOMPARE(added.size(), paths.size());
    QCOMPARE(QSet<QString>(added.begin(), added.end()), QSet<QString>(paths.begin(), paths.end()));
    // In the stored order.
    QCOMPARE(added.join(QLatin1Char('|')), unscrambled(m_fakes->settings.values.value(QStringLiteral("Snapshot"))));
    QCOMPARE(rowTexts(queries), (QStringList{QStringLiteral("\\d+"), QString::fromUtf16(kSampleQuery)}));
    QCOMPARE(m_fakes->dialogs.messages.size(), 2);
    // The query list is not stored by this button.
    QVERIFY(!m_fakes->settings.values.contains(QStringLiteral("ComboReg")));
    QVERIFY(m_fakes->errors.reports.isEmpty());
}

void TestSampleFiles::asksAboutTheFolderAndOpensItOnYes()
{
    makeSamples();
    SampleFiles samplesOp(m_fakes->services());
    samplesOp.saveSampleListSetting();
    IndexedRowList files;
    IndexedRowList queries;

    // Each question takes the next queued answer. No opens nothing, and Yes opens the folder path
    // with a trailing slash.
    m_fakes->dialogs.nextAnswers.enqueue(MessageAnswer::No);
    samplesOp.loadSamples(files, queries);
    QVERIFY(m_fakes->shell.opened.isEmpty());

    m_fakes->dialogs.nextAnswers.enqueue(MessageAnswer::Yes);
    samplesOp.loadSamples(files, queries);
    QCOMPARE(m_fakes->shell.opened, QStringList{samples() + QLatin1Char('/')});

    // The question has Yes and No buttons, no icon, and the program's name as its caption.
    const ShownMessage& question = m_fakes->dialogs.messages.last();
    QCOMPARE(question.text, QStringLiteral("Would you like this software to open the folder where these sample files "
                                           "are stored (so that you can view them before working with them)?"));
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(question.icon, MessageIcon::None);
    QCOMPARE(question.caption, QStringLiteral("Quarrow"));
}

void TestSampleFiles::membershipIsExactAndCaseSensitive()
{
    writeFile(samples() + QStringLiteral("/Notes.txt"), "text");
    SampleFiles samplesOp(m_fakes->services());
    samplesOp.saveSampleListSetting();
    const QString path = samples() + QStringLiteral("/Notes.txt");
    IndexedRowList files;
    // Membership compares exact text, so the upper-cased path does not count as the sample file
    // and the real path is still added.
    files.append(path.toUpper());
    IndexedRowList queries;
    // Likewise, the upper-cased query does not stop the sample query from being added, which makes
    // 2 queries.
    queries.append(QString::fromUtf16(kSampleQuery).toUpper());

    samplesOp.loadSamples(files, queries);
    QCOMPARE(rowTexts(files), (QStringList{path.toUpper(), path}));
    QCOMPARE(queries.count(), 2);
}

void TestSampleFiles::skipsFilesThatAreGone()
{
    makeSamples();
    SampleFiles samplesOp(m_fakes->services());
    samplesOp.saveSampleListSetting();
    // The file is removed after the list was stored, so loading skips it silently and adds the
    // other 3.
    QVERIFY(QFile::remove(samples() + QStringLiteral("/harbour.txt")));
    IndexedRowList files;
    samplesOp.loadSampleFiles(files);
    QCOMPARE(files.count(), 3);
    QVERIFY(!files.containsText(samples() + QStringLiteral("/harbour.txt")));
    QVERIFY(m_fakes->errors.reports.isEmpty());
}

void TestSampleFiles::noStoredListAddsOnlyTheQuery()
{
    // Nothing is stored, and loading does not scan the folder, so no file is added even though the
    // files exist.
    makeSamples(); // on disk, but never listed
    IndexedRowList files;
    IndexedRowList queries;
    SampleFiles(m_fakes->services()).loadSamples(files, queries);
    QCOMPARE(files.count(), 0);
    QCOMPARE(queries.count(), 1);
    QCOMPARE(m_fakes->dialogs.messages.size(), 1);
    QVERIFY(m_fakes->errors.reports.isEmpty());
}

void TestSampleFiles::aStoredListSurvivesTheRealSettingsFile()
{
    // Stores through the ini-backed settings, with every other service taken from the fakes.
    const QStringList paths = makeSamples();
    QTemporaryDir settingsFolder;
    const QString ini = settingsFolder.path() + QStringLiteral("/quarrow.ini");
    {
        // The first store lives only in this scope, so it is gone before the second store opens
        // the same file.
        QtSettingsStore settings(ini);
        Services services = m_fakes->services();
        Services real{services.dialogs,     settings,        services.clipboard,   services.shell,
                      services.spreadsheet, services.errors, services.dataFolders, services.yield};
        SampleFiles(real).saveSampleListSetting();
    }
    QtSettingsStore settings(ini);
    Services services = m_fakes->services();
    Services real{services.dialogs,     settings,        services.clipboard,   services.shell,
                  services.spreadsheet, services.errors, services.dataFolders, services.yield};
    IndexedRowList files;
    SampleFiles(real).loadSampleFiles(files);
    const QStringList added = rowTexts(files);
    QCOMPARE(QSet<QString>(added.begin(), added.end()), QSet<QString>(paths.begin(), paths.end()));
}

void TestSampleFiles::failuresAreToldAndTheQueryIsStillAdded_data()
{
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<bool>("shellFails");
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("folderNamed"); // a plain message names the folder that could not be opened
    // A damaged stored list gives one error report and no question.
    QTest::newRow("damaged stored list") << QStringLiteral("abc\u0100") << false << 1 << false;
    // A shell failure gives no report, only an OK message that names the folder.
    QTest::newRow("the shell cannot open the folder") << QString() << true << 0 << true;
}

void TestSampleFiles::failuresAreToldAndTheQueryIsStillAdded()
{
    QFETCH(QString, snapshot);
    QFETCH(bool, shellFails);
    QFETCH(int, reports);
    QFETCH(bool, folderNamed);
    makeSamples();
    SampleFiles samplesOp(m_fakes->services());
    // An empty snapshot means a good list is stored first; otherwise the damaged value is planted
    // directly.
    if (snapshot.isEmpty())
        samplesOp.saveSampleListSetting();
    else
        m_fakes->settings.values[QStringLiteral("Snapshot")] = snapshot;
    m_fakes->shell.fail = shellFails;
    // Yes is queued so the folder opening is attempted when the question is asked.
    m_fakes->dialogs.nextAnswers.enqueue(MessageAnswer::Yes);
    IndexedRowList files;
    IndexedRowList queries;

    samplesOp.loadSamples(files, queries);

    QCOMPARE(m_fakes->errors.reports.size(), reports);
    if (reports > 0) {
        QCOMPARE(m_fakes->errors.reports[0].location, QStringLiteral("in Halvex2021/08/31.Form1.PushButton23_Click "));
        QCOMPARE(m_fakes->errors.reports[0].line, 100);
    }
    // A damaged list fails before the question about the folder; a folder no program opens is named.
    const QStringList messages{sampleFolderQuestion(),
                               QStringLiteral("No program could open the folder ") + samples() + QLatin1Char('/')};
    QCOMPARE(m_fakes->dialogs.messageTexts(), folderNamed ? messages : QStringList());
    if (folderNamed)
        QCOMPARE(m_fakes->dialogs.messages.last().buttons, MessageButtons::Ok);
    // In both failure cases the sample query is still added.
    QCOMPARE(rowTexts(queries), QStringList{QString::fromUtf16(kSampleQuery)});
}

QTEST_GUILESS_MAIN(TestSampleFiles)
#include "tst_SampleFiles.moc"
