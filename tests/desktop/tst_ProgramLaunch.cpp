// Starting an outside program and watching it briefly: a program that cannot start or ends at once with a
// failure is a failure; one that ends well or is still running at the end of the watch is not, and one that
// is still running is left to run.

#include "desktop/ProgramLaunch.h"
#include "kernel/PlatformError.h"

#include <csignal>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProgramLaunch : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
    void aProgramStillRunningIsLeftToRun();

private:
    QString script(const QString& name, const QByteArray& body);
    QTemporaryDir m_dir;
};

QString TestProgramLaunch::script(const QString& name, const QByteArray& body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        qFatal("cannot write the script");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void TestProgramLaunch::outcome_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: no such program
    QTest::addColumn<QString>("failure"); // empty: no failure; "%1" stands for the program's path

    QTest::newRow("ends well") << QByteArray("#!/bin/sh\nexit 0\n") << QString();
    QTest::newRow("ends with a failure") << QByteArray("#!/bin/sh\nexit 4\n")
                                         << QStringLiteral("%1 ended at once with exit status 4");
    QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n") << QStringLiteral("%1 was ended by signal 9");
    // "{dir}" is the test's own folder, in which no interpreter is made.
    QTest::newRow("no such interpreter") << QByteArray("#!{dir}/missing-interpreter\n")
                                         << QStringLiteral("%1 could not be started: No such file or directory");
    QTest::newRow("no such program") << QByteArray()
                                     << QStringLiteral("%1 could not be started: No such file or "
                                                       "directory");
    QTest::newRow("arguments are passed as they are")
        << QByteArray("#!/bin/sh\n[ \"$#\" = 2 ] && [ \"$1\" = 'a $(b); c' ] && [ \"$2\" = \"'\" ]\n") << QString();
}

void TestProgramLaunch::outcome()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    body.replace("{dir}", QFile::encodeName(m_dir.path()));
    const QString program = body.isEmpty() ? m_dir.filePath(QStringLiteral("missing"))
                                           : script(QString::fromLatin1(QTest::currentDataTag()), body);
    try {
        launchWatched(program, {QStringLiteral("a $(b); c"), QStringLiteral("'")}, std::chrono::seconds(30));
        QVERIFY2(failure.isEmpty(), "no failure");
    } catch (const PlatformError& error) {
        QCOMPARE(error.description(), failure.arg(program));
    }
}

void TestProgramLaunch::aProgramStillRunningIsLeftToRun()
{
    const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
    const QString program =
        script(QStringLiteral("stays"), "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + ".part'\nmv '" +
                                            QFile::encodeName(pidFile) + ".part' '" + QFile::encodeName(pidFile) +
                                            "'\nexec sleep 60\n");
    launchWatched(program, {}, std::chrono::milliseconds(300));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 20000);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, 0), 0); // still running after the watch
    QCOMPARE(::kill(pid, SIGTERM), 0);
}

QTEST_GUILESS_MAIN(TestProgramLaunch)
#include "tst_ProgramLaunch.moc"
