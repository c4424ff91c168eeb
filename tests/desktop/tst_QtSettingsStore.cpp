// The settings store over QSettings, on a settings file of the test's own.

#include "desktop/QtSettingsStore.h"
#include "kernel/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own store on a file in a fresh temporary folder, so no test sees another's
// settings.
class TestQtSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void readGivesTheDefaultAndCreatesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("q.ini"));
        QtSettingsStore store(path);
        QCOMPARE(store.read(QStringLiteral("Extension"), QStringLiteral("*")), QStringLiteral("*"));
        QCOMPARE(store.read(QStringLiteral("ComboReg"), QString()), QString());
        // A read of missing keys gives back the default and must not create the settings file.
        QVERIFY(!QFile::exists(path));
    }

    void storedValuesSurviveARestart_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("digit") << QStringLiteral("1");
        QTest::newRow("commas") << QStringLiteral("a, b,c");
        // Rows hold text that INI writing could mangle: commas, backslashes, a leading "@Variant("
        // that QSettings treats specially, outer blanks and non-ASCII letters.
        QTest::newRow("separator text") << QStringLiteral("\\d+!!!GRAVO!!!(^|x)");
        QTest::newRow("leading at sign") << QStringLiteral("@Variant(x)");
        QTest::newRow("blanks and unicode") << QStringLiteral("  Grüße ✓ ");
        // An empty value must read back empty, not as the default passed to read.
        QTest::newRow("empty") << QString();
    }
    void storedValuesSurviveARestart()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("q.ini"));
        // Two separate store objects on one path, so the value read must come from the file
        // itself.
        QtSettingsStore(path).store(QStringLiteral("ComboReg"), value);
        QCOMPARE(QtSettingsStore(path).read(QStringLiteral("ComboReg"), QStringLiteral("default")), value);
    }

    void corruptOrUnreadableFileGivesDefaults()
    {
        QTemporaryDir dir;
        const QString corrupt = dir.filePath(QStringLiteral("corrupt.ini"));
        QFile file(corrupt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given explicitly, so the leading zero byte does not end the written data.
        file.write(QByteArray("\x00\xff[Quarrow\n=\n\x01garbage", 22));
        file.close();
        QCOMPARE(QtSettingsStore(corrupt).read(QStringLiteral("Check1"), QStringLiteral("0")), QStringLiteral("0"));

        // A folder where the file should be cannot be read at all.
        const QString folder = dir.filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir().mkdir(folder));
        // A path that is a folder: read falls back to the default, while store reports the failure
        // by throwing PlatformError.
        QtSettingsStore store(folder);
        QCOMPARE(store.read(QStringLiteral("Check14"), QStringLiteral("0")), QStringLiteral("0"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, store.store(QStringLiteral("Check14"), QStringLiteral("1")));
    }
};

QTEST_GUILESS_MAIN(TestQtSettingsStore)
#include "tst_QtSettingsStore.moc"
