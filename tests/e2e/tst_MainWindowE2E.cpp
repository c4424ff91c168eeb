// The real program on the X server that xvfb-run provides, driven as a user would: its window found and
// measured, the real input box and file dialogs answered by typing, and the window closed the way a window
// manager closes it.

#include "X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Centre of a control given in twips, in the main window's client coordinates.
QPoint centreOf(int left, int top, int width, int height)
{
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}

// Processor time a running process has used, in clock ticks: a long search uses it up fast, a window at
// rest hardly at all.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}
} // namespace

class TestMainWindowE2E : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QProcess m_program;

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(QUARROW_BINARY), {});
        QVERIFY(m_program.waitForStarted());
    }
    QString settingsFile() const { return m_home.filePath(QStringLiteral("config/Dervane/Quarrow.ini")); }

    // Answers the dialog of this title by typing and Return, then waits until it has gone, so that the next
    // click reaches the main window and not the closing dialog.
    static bool answerAndWaitGone(X11Session& x, const QString& title, const QString& typed, Window mainWindow)
    {
        if (!x.answerDialog(title, typed, mainWindow))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (x.waitForWindow(title, mainWindow, 0)) {
            if (waited.elapsed() > 20000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run");
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }
    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    void opensOneWindowAndClosesCleanly()
    {
        startProgram();
        X11Session x;
        QVERIFY(x.isOpen());
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY2(window, "the program's window did not appear");
        QCOMPARE(x.size(*window), QSize(1064, 544));

        x.closeWindow(*window);
        QVERIFY2(m_program.waitForFinished(20000), "the program did not end after its window was closed");
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
        // The first start stores the sample list and nothing else: options and queries are written only
        // when they change.
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.allKeys(), QStringList{QStringLiteral("Quarrow/Snapshot")});
        QVERIFY(!stored.value(QStringLiteral("Quarrow/Snapshot")).toString().isEmpty());
    }

    void aUserExtractsAndSavesThroughTheRealDialogs()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString input = work.filePath(QStringLiteral("calls.txt"));
        const QString output = work.filePath(QStringLiteral("numbers.txt"));
        QFile inputFile(input);
        QVERIFY(inputFile.open(QIODevice::WriteOnly));
        inputFile.write("Call 555-1234 or 555-9876.\r\nNot 555 alone, but 555-1234 again.\r\n");
        inputFile.close();

        startProgram();
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);

        // "Add Regex Item": the input box takes the typed pattern.
        x.click(x.toScreen(*window, centreOf(120, 6615, 3840, 405)));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("[0-9]+-[0-9]+"), window),
                 "the input box did not appear");

        // "Add Files": the file name typed into the open dialog.
        x.click(x.toScreen(*window, centreOf(120, 2450, 3840, 405)));
        QVERIFY2(x.answerDialog(QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"), input),
                 "the open dialog did not appear");
        QTest::qWait(300);

        // "Start Extracting", then "Save Results As Text File" into a new file; "Done." is answered.
        x.click(x.toScreen(*window, centreOf(8040, 900, 7800, 405)));
        QTest::qWait(500);
        x.click(x.toScreen(*window, centreOf(8040, 6615, 3840, 405)));
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), output), "the save dialog did not appear");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), window), "no message after the save");

        QFile saved(output);
        QVERIFY2(saved.open(QIODevice::ReadOnly), "the results were not saved");
        QCOMPARE(saved.readAll(), QByteArray("Results \t\r\n555-1234\t\r\n555-9876\t\r\n"));

        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Quarrow/ComboReg")).toString(), QStringLiteral("[0-9]+-[0-9]+"));
    }

    // A query file and a list of files as any Linux editor writes them, each line ended by a line feed, loaded
    // through the real hint boxes and open dialogs: the run finds exactly the real rows, with no row for an
    // empty query and no stop for an empty path.
    void linuxTextFilesLoadExactlyTheirLines()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString a = work.filePath(QStringLiteral("a.txt"));
        const QString b = work.filePath(QStringLiteral("b.txt"));
        write(a, "Call 555-1234 or 555-9876.\nNot 555 alone.\n");
        write(b, "Again 555-1234, then 555-0000.\n");
        const QString queries = work.filePath(QStringLiteral("queries.txt"));
        write(queries, "[0-9]+-[0-9]+\n");
        const QString files = work.filePath(QStringLiteral("files.txt"));
        write(files, QFile::encodeName(a) + '\n' + QFile::encodeName(b) + '\n');
        const QString openTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");

        startProgram();
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);

        // "Load Regex Items From Text File": the format hint, then the open dialog.
        x.click(x.toScreen(*window, centreOf(120, 7635, 3840, 405)));
        QVERIFY2(answerAndWaitGone(x, QStringLiteral("Quarrow"), QString(), *window), "no format hint");
        QVERIFY2(answerAndWaitGone(x, openTitle, queries, *window), "the open dialog did not appear");
        // "Load List Of Files From Text File", the same way.
        x.click(x.toScreen(*window, centreOf(120, 2960, 3840, 405)));
        QVERIFY2(answerAndWaitGone(x, QStringLiteral("Quarrow"), QString(), *window), "no format hint");
        QVERIFY2(answerAndWaitGone(x, openTitle, files, *window), "the open dialog did not appear");

        // "Start Extracting". The run lets the window handle clicks while it works, so a save may come before
        // its end: each save goes to a new file until one holds every row, and the last must hold no other.
        x.click(x.toScreen(*window, centreOf(8040, 900, 7800, 405)));
        const QByteArray expected("Results \t\r\n555-1234\t\r\n555-9876\t\r\n555-0000\t\r\n");
        QByteArray saved;
        QElapsedTimer waited;
        waited.start();
        for (int attempt = 1; saved.count('\n') < 4 && waited.elapsed() < 60000; ++attempt) {
            const QString output = work.filePath(QStringLiteral("results%1.txt").arg(attempt));
            x.click(x.toScreen(*window, centreOf(8040, 6615, 3840, 405)));
            QVERIFY2(answerAndWaitGone(x, QStringLiteral("Save"), output, *window), "the save dialog did not appear");
            QVERIFY2(answerAndWaitGone(x, QStringLiteral("Quarrow"), QString(), *window),
                     "no \"Done.\" after the save");
            saved = readAll(output);
        }
        QCOMPARE(saved, expected);

        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
    }

    // A search that would take minutes: closing the window ends the program at once all the same.
    void closingTheWindowDuringALongRunEndsTheProgram()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString input = work.filePath(QStringLiteral("long.txt"));
        QFile inputFile(input);
        QVERIFY(inputFile.open(QIODevice::WriteOnly));
        inputFile.write("c" + QByteArray(300000, 'a') + "xc");
        inputFile.close();

        startProgram();
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        x.click(x.toScreen(*window, centreOf(120, 6615, 3840, 405)));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("[ab]*[cd]"), window),
                 "the input box did not appear");
        x.click(x.toScreen(*window, centreOf(120, 2450, 3840, 405)));
        QVERIFY2(x.answerDialog(QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"), input),
                 "the open dialog did not appear");
        const qint64 before = processorTicks(m_program.processId());
        QVERIFY(before >= 0);

        x.click(x.toScreen(*window, centreOf(8040, 900, 7800, 405)));
        // The run has been searching for half a second of processor time.
        QTRY_VERIFY_WITH_TIMEOUT(processorTicks(m_program.processId()) - before >= 50, 30000);

        x.closeWindow(*window);
        QVERIFY2(m_program.waitForFinished(1000), "the program went on after its window was closed");
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMainWindowE2E)
#include "tst_MainWindowE2E.moc"
