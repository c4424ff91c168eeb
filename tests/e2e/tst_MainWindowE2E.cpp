// The real program on the X server that xvfb-run provides, driven as a user would: its window found and
// measured, the real input box and file dialogs answered by typing, and the window closed the way a window
// manager closes it. Each step waits, up to a deadline, for what shows that the one before it is done: a
// dialog closing, a row drawn in a list, the results heading back to "Results".

#include "support/PrivateHome.h"
#include "X11Session.h"

#include <QDir>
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

// The main window's lists, in pixels of its client area.
const QRect kFileList(120 / 15, 120 / 15, 7800 / 15, 2235 / 15);
const QRect kResultsList(8040 / 15, 1920 / 15, 7800 / 15, 4605 / 15);
const QRect kQueryList(120 / 15, 4470 / 15, 7800 / 15, 2055 / 15);

// Where a list shows the start of its column heading and of its first row.
constexpr int kHeadingHeight = 20;
constexpr int kRowHeight = 16;
QRect headingOf(const QRect& list)
{
    return {list.x() + 3, list.y() + 3, 300, kHeadingHeight - 4};
}
QRect firstRowOf(const QRect& list)
{
    return {list.x() + 3, list.y() + kHeadingHeight + 2, 300, kRowHeight - 2};
}
} // namespace

class TestMainWindowE2E : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QProcess m_program;

    void startProgram()
    {
        QProcessEnvironment environment = withPrivateHome(QProcessEnvironment::systemEnvironment(), m_home.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(QUARROW_BINARY), {});
        QVERIFY(m_program.waitForStarted());
    }
    QString settingsFile() const { return m_home.filePath(QStringLiteral(".config/Dervane/Quarrow.ini")); }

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
        // The results heading as it reads when no run is going on: "Results".
        QTRY_VERIFY_WITH_TIMEOUT(!x.isPlain(*window, headingOf(kResultsList)), X11Session::kTimeoutMs);
        const QByteArray idleHeading = x.pixels(*window, headingOf(kResultsList));
        for (const QRect& list : {kFileList, kResultsList, kQueryList})
            QVERIFY(x.isPlain(*window, firstRowOf(list)));

        // "Add Regex Item": the input box takes the typed pattern.
        QVERIFY(x.click(x.toScreen(*window, centreOf(120, 6615, 3840, 405))));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("[0-9]+-[0-9]+"), window),
                 "the input box did not appear or stayed open");
        QTRY_VERIFY_WITH_TIMEOUT(!x.isPlain(*window, firstRowOf(kQueryList)), X11Session::kTimeoutMs);

        // "Add Files": the file name typed into the open dialog.
        QVERIFY(x.click(x.toScreen(*window, centreOf(120, 2450, 3840, 405))));
        QVERIFY2(x.answerDialog(QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"), input),
                 "the open dialog did not appear or stayed open");
        QTRY_VERIFY_WITH_TIMEOUT(!x.isPlain(*window, firstRowOf(kFileList)), X11Session::kTimeoutMs);

        // "Start Extracting": done once rows show and the heading reads "Results" again; then "Save Results
        // As Text File" into a new file, and "Done." is answered.
        QVERIFY(x.click(x.toScreen(*window, centreOf(8040, 900, 7800, 405))));
        QTRY_VERIFY_WITH_TIMEOUT(!x.isPlain(*window, firstRowOf(kResultsList)) &&
                                     x.pixels(*window, headingOf(kResultsList)) == idleHeading,
                                 X11Session::kTimeoutMs);
        QVERIFY(x.click(x.toScreen(*window, centreOf(8040, 6615, 3840, 405))));
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), output), "the save dialog did not appear or stayed open");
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
};

QTEST_GUILESS_MAIN(TestMainWindowE2E)
#include "tst_MainWindowE2E.moc"
