// The real program on the X server that xvfb-run provides, driven as a user would: its window found and
// measured, the real input box and file dialogs answered by typing, and the window closed the way a window
// manager closes it. Each step waits, up to a deadline, for what shows that the one before it is done: a
// dialog closing, a row drawn in a list, the results heading back to "Results".

#include "support/PrivateHome.h"
#include "support/WorkbookReading.h"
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
const QRect kFileList(120 / 15, 120 / 15, 7800 / 15, 1935 / 15);
const QRect kResultsList(8040 / 15, 1920 / 15, 7800 / 15, 4605 / 15);
const QRect kProgressBar(8040 / 15, 1420 / 15, 7800 / 15, 405 / 15);
const QRect kQueryList(120 / 15, 4470 / 15, 7800 / 15, 2055 / 15);

const QString kOpenTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");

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

    // pathFirst, when given, is searched for programs before the rest of PATH.
    void startProgram(const QStringList& arguments = {}, const QString& pathFirst = {})
    {
        QProcessEnvironment environment = withPrivateHome(QProcessEnvironment::systemEnvironment(), m_home.path());
        if (!pathFirst.isEmpty())
            environment.insert(QStringLiteral("PATH"),
                               pathFirst + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(QUARROW_BINARY), arguments);
        QVERIFY(m_program.waitForStarted());
    }
    QString settingsFile() const { return m_home.filePath(QStringLiteral(".config/Dervane/Quarrow.ini")); }

    // The results heading as it reads when no run is going on ("Results"), once the window has drawn it.
    static QByteArray idleHeading(X11Session& x, Window window)
    {
        if (!QTest::qWaitFor([&] { return x.showsDrawing(window, headingOf(kResultsList)); }, X11Session::kTimeoutMs))
            return {};
        return x.pixels(window, headingOf(kResultsList));
    }

    // Waits until the empty results list is drawn as empty: a dialog that closed over it may leave its
    // pixels there until the program has drawn the list again, and they would pass for rows.
    static bool resultsShownEmpty(X11Session& x, Window window)
    {
        return QTest::qWaitFor([&] { return !x.showsDrawing(window, firstRowOf(kResultsList)); },
                               X11Session::kTimeoutMs);
    }

    // Waits until a run is over: rows show and the heading reads "Results" again.
    static bool runEnded(X11Session& x, Window window, const QByteArray& idle)
    {
        return QTest::qWaitFor(
            [&] {
                return x.showsDrawing(window, firstRowOf(kResultsList)) &&
                       x.pixels(window, headingOf(kResultsList)) == idle;
            },
            X11Session::kTimeoutMs);
    }

    static bool rowShown(X11Session& x, Window window, const QRect& list)
    {
        return QTest::qWaitFor([&] { return x.showsDrawing(window, firstRowOf(list)); }, X11Session::kTimeoutMs);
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
        // The launcher asked the C library for huge pages under the window's heap.
        QFile environment(QStringLiteral("/proc/%1/environ").arg(m_program.processId()));
        QVERIFY(environment.open(QIODevice::ReadOnly));
        QVERIFY(environment.readAll().split('\0').contains("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"));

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
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        for (const QRect& list : {kFileList, kResultsList, kQueryList})
            QVERIFY(!x.showsDrawing(*window, firstRowOf(list)));

        // "Add Regex Item": the input box takes the typed pattern.
        QVERIFY(
            x.clickForWindow(x.toScreen(*window, centreOf(120, 6615, 3840, 405)), QStringLiteral("Quarrow"), window));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("[0-9]+-[0-9]+"), window),
                 "the input box did not appear or stayed open");
        QVERIFY(rowShown(x, *window, kQueryList));

        // "Add Files": the file name typed into the open dialog.
        QVERIFY(x.clickForWindow(x.toScreen(*window, centreOf(120, 2450, 3840, 405)), kOpenTitle));
        QVERIFY2(x.answerDialog(kOpenTitle, input), "the open dialog did not appear or stayed open");
        QVERIFY(rowShown(x, *window, kFileList));

        // "Start Extracting": done once rows show and the heading reads "Results" again; then "Save Results
        // As Text File" into a new file, and "Done." is answered.
        QVERIFY(resultsShownEmpty(x, *window));
        QVERIFY(x.clickUntil(x.toScreen(*window, centreOf(8040, 900, 7800, 405)),
                             [&] { return x.showsDrawing(*window, firstRowOf(kResultsList)); }));
        QVERIFY2(runEnded(x, *window, idle), "the run did not end");
        QVERIFY(x.clickForWindow(x.toScreen(*window, centreOf(8040, 6615, 3840, 405)), QStringLiteral("Save")));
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

        startProgram();
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());

        // "Load Regex Items From Text File": the format hint, then the open dialog.
        QVERIFY(
            x.clickForWindow(x.toScreen(*window, centreOf(120, 7635, 3840, 405)), QStringLiteral("Quarrow"), *window));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no format hint");
        QVERIFY2(x.answerDialog(kOpenTitle, queries, *window), "the open dialog did not appear");
        QVERIFY(rowShown(x, *window, kQueryList));
        // "Load List Of Files From Text File", the same way.
        QVERIFY(
            x.clickForWindow(x.toScreen(*window, centreOf(120, 2960, 3840, 405)), QStringLiteral("Quarrow"), *window));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no format hint");
        QVERIFY2(x.answerDialog(kOpenTitle, files, *window), "the open dialog did not appear");
        QVERIFY(rowShown(x, *window, kFileList));

        // "Start Extracting", and once the run is over "Save Results As Text File".
        QVERIFY(resultsShownEmpty(x, *window));
        QVERIFY(x.clickUntil(x.toScreen(*window, centreOf(8040, 900, 7800, 405)),
                             [&] { return x.showsDrawing(*window, firstRowOf(kResultsList)); }));
        QVERIFY2(runEnded(x, *window, idle), "the run did not end");
        const QString output = work.filePath(QStringLiteral("results.txt"));
        QVERIFY(
            x.clickForWindow(x.toScreen(*window, centreOf(8040, 6615, 3840, 405)), QStringLiteral("Save"), *window));
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), output, *window), "the save dialog did not appear");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no \"Done.\" after the save");
        QCOMPARE(readAll(output), QByteArray("Results \t\r\n555-1234\t\r\n555-9876\t\r\n555-0000\t\r\n"));

        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
    }

    // "quarrow FILE DIR" starts with the file and the folder's files listed, and the keyboard alone extracts
    // (F5) and saves (Ctrl+S).
    void filesOnTheCommandLineAndTheKeyboardAlone()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        write(work.filePath(QStringLiteral("a.txt")), "Call 555-1234 or 555-9876.\n");
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("more")));
        write(work.filePath(QStringLiteral("more/b.txt")), "Again 555-1234, then 555-0000.\n");
        {
            QSettings stored(settingsFile(), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Quarrow/ComboReg"), QStringLiteral("[0-9]+-[0-9]+"));
        }

        startProgram({work.filePath(QStringLiteral("a.txt")), work.filePath(QStringLiteral("more"))});
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        QVERIFY(rowShown(x, *window, kFileList));
        QVERIFY(rowShown(x, *window, kQueryList));
        QVERIFY(resultsShownEmpty(x, *window));
        x.focus(*window);
        x.pressKey("F5");
        QVERIFY2(runEnded(x, *window, idle), "F5 started no run, or it did not end");

        const QString output = work.filePath(QStringLiteral("results.txt"));
        x.focus(*window);
        x.pressChord("Control_L", "s");
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), output, *window), "Ctrl+S showed no save dialog");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no \"Done.\" after the save");
        QCOMPARE(readAll(output), QByteArray("Results \t\r\n555-1234\t\r\n555-9876\t\r\n555-0000\t\r\n"));

        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
    }

    // Three reports and two queries, the first with a template: "One Row Per File" from the results list's
    // menu, then the table saved as CSV and as a workbook.
    void oneRowPerFileSavedAsCsvAndWorkbook()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString a = work.filePath(QStringLiteral("a.txt"));
        const QString b = work.filePath(QStringLiteral("b.txt"));
        const QString c = work.filePath(QStringLiteral("c.txt"));
        write(a, "Order: 1001\nGrade: B\n");
        write(b, "nothing to see here\n");
        write(c, "Grade: A\nOrder: 1003\nGrade: C\n");
        // A spreadsheet program, so that the window offers its workbook; it only looks at the file.
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("bin")));
        const QString spreadsheet = work.filePath(QStringLiteral("bin/localc"));
        write(spreadsheet, "#!/bin/sh\ntest -f \"$1\"\n");
        QVERIFY(QFile::setPermissions(spreadsheet, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            QSettings stored(settingsFile(), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Quarrow/ComboReg"),
                            QStringLiteral("Order: (?<order>\\d+)!!!GRAVO!!!Grade: [A-F]"));
            stored.setValue(QStringLiteral("Quarrow/RegexTemplates"), QStringLiteral("${order}!!!GRAVO!!!"));
        }
        startProgram({a, b, c}, work.filePath(QStringLiteral("bin")));
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        QVERIFY(rowShown(x, *window, kFileList));
        QVERIFY(rowShown(x, *window, kQueryList));
        x.focus(*window);
        x.pressKey("F5");
        QVERIFY2(runEnded(x, *window, idle), "F5 started no run, or it did not end");

        // The results list's menu: its second entry is "One Row Per File"; the heading then reads "path".
        QVERIFY(x.rightClick(x.toScreen(*window, firstRowOf(kResultsList).center())));
        QTest::qWait(500);
        x.pressKey("Down");
        x.pressKey("Down");
        x.pressKey("Return");
        QTRY_VERIFY_WITH_TIMEOUT(x.pixels(*window, headingOf(kResultsList)) != idle, X11Session::kTimeoutMs);
        // A second run over the same files updates their rows: still one row per file. Its end shows on the
        // bar ("No new rows; 2 listed" in place of "2 rows").
        const QByteArray barAfterFirstRun = x.pixels(*window, kProgressBar);
        x.focus(*window);
        x.pressKey("F5");
        QTRY_VERIFY_WITH_TIMEOUT(x.pixels(*window, kProgressBar) != barAfterFirstRun, X11Session::kTimeoutMs);
        QTest::qWait(500);

        const QString csv = work.filePath(QStringLiteral("table.csv"));
        x.focus(*window);
        x.pressChord("Control_L", "s");
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), csv, *window), "Ctrl+S showed no save dialog");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no \"Done.\" after the save");
        QCOMPARE(readAll(csv), QStringLiteral("path,order,Grade: [A-F]\r\n%1,1001,Grade: B\r\n%2,1003,Grade: A; "
                                              "Grade: C\r\n")
                                   .arg(a, c)
                                   .toUtf8());

        // "Save Results As Excel File": the workbook lands in the documents folder.
        QVERIFY(x.click(x.toScreen(*window, centreOf(12000, 6615, 3840, 405))));
        const QDir documents(m_home.filePath(QStringLiteral("Documents")));
        QStringList books;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(books = documents.entryList({QStringLiteral("Quarrow Results *.xlsx")}, QDir::Files)).isEmpty(),
            X11Session::kTimeoutMs);
        QCOMPARE(cellTexts(documents.filePath(books.first())),
                 (QStringList{QStringLiteral("path"), QStringLiteral("order"), QStringLiteral("Grade: [A-F]"), a,
                              QStringLiteral("1001"), QStringLiteral("Grade: B"), c, QStringLiteral("1003"),
                              QStringLiteral("Grade: A; Grade: C")}));

        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Quarrow/ResultsArrangement")).toString(), QStringLiteral("file"));
    }

    // A folder of a compressed report, a zip of reports and a Word document given to the window: with "Read
    // inside archives and documents" as it starts (ticked), the run reads their text, each member of the zip a
    // file of its own, and "One Row Per File" saved as CSV names them so.
    void archivesAndDocumentsOneRowPerFile()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString folder = work.filePath(QStringLiteral("reports"));
        QVERIFY(QDir().mkpath(folder));
        QProcess python;
        python.setWorkingDirectory(folder);
        python.start(QStringLiteral("python3"), {QStringLiteral(QUARROW_ARCHIVE_JOURNEY)});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        {
            QSettings stored(settingsFile(), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Quarrow/ComboReg"),
                            QStringLiteral("Order: (?<order>\\d+)!!!GRAVO!!!Grade: [A-F]"));
            stored.setValue(QStringLiteral("Quarrow/RegexTemplates"), QStringLiteral("${order}!!!GRAVO!!!"));
        }
        startProgram({folder});
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        QVERIFY(rowShown(x, *window, kFileList));
        QVERIFY(rowShown(x, *window, kQueryList));
        x.focus(*window);
        x.pressKey("F5");
        QVERIFY2(runEnded(x, *window, idle), "F5 started no run, or it did not end");

        QVERIFY(x.rightClick(x.toScreen(*window, firstRowOf(kResultsList).center())));
        QTest::qWait(500);
        x.pressKey("Down");
        x.pressKey("Down");
        x.pressKey("Return");
        QTRY_VERIFY_WITH_TIMEOUT(x.pixels(*window, headingOf(kResultsList)) != idle, X11Session::kTimeoutMs);

        const QString csv = work.filePath(QStringLiteral("table.csv"));
        x.focus(*window);
        x.pressChord("Control_L", "s");
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), csv, *window), "Ctrl+S showed no save dialog");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no \"Done.\" after the save");
        QCOMPARE(readAll(csv), QStringLiteral("path,order,Grade: [A-F]\r\n%1/a.txt.gz,2001,Grade: B\r\n"
                                              "%1/b.zip{m1.txt},2002,\r\n%1/b.zip{m2.txt},,Grade: C\r\n"
                                              "%1/c.docx,2003,Grade: A\r\n")
                                   .arg(folder)
                                   .toUtf8());
        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
    }

    // "Result Template..." from the query list's menu: the group is the row from the next run on.
    void aTemplateFromTheQueryListMenuMakesTheRows()
    {
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quarrow-e2e"));
        const QString input = work.filePath(QStringLiteral("calls.txt"));
        write(input, "Call 555-1234 or 555-9876.\n");
        {
            QSettings stored(settingsFile(), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Quarrow/ComboReg"), QStringLiteral("555-([0-9]+)"));
        }
        startProgram({input});
        X11Session x;
        const auto window = x.waitForWindow(QStringLiteral("Quarrow"));
        QVERIFY(window);
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        QVERIFY(rowShown(x, *window, kQueryList));
        // The query selected, then its menu: "Try Query", "Result Template...", "Remove Result Template".
        QVERIFY(x.click(x.toScreen(*window, firstRowOf(kQueryList).center())));
        QVERIFY(x.rightClick(x.toScreen(*window, firstRowOf(kQueryList).center())));
        QTest::qWait(500);
        x.pressKey("Down");
        x.pressKey("Down");
        x.pressKey("Return");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("$1"), *window), "no template box");
        QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Quarrow/RegexTemplates")).toString(),
            QStringLiteral("$1"), X11Session::kTimeoutMs);

        x.focus(*window);
        x.pressKey("F5");
        QVERIFY2(runEnded(x, *window, idle), "F5 started no run, or it did not end");
        const QString output = work.filePath(QStringLiteral("results.txt"));
        x.focus(*window);
        x.pressChord("Control_L", "s");
        QVERIFY2(x.answerDialog(QStringLiteral("Save"), output, *window), "Ctrl+S showed no save dialog");
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QString(), *window), "no \"Done.\" after the save");
        QCOMPARE(readAll(output), QByteArray("Results\t\r\n1234   \t\r\n9876   \t\r\n"));
        x.closeWindow(*window);
        QVERIFY(m_program.waitForFinished(20000));
    }

    // A search that would take minutes (every start position scans the long run of a, and the \R? keeps the
    // search from telling where a match may start): closing the window ends the program at once all the same.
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
        const QByteArray idle = idleHeading(x, *window);
        QVERIFY(!idle.isEmpty());
        QVERIFY(
            x.clickForWindow(x.toScreen(*window, centreOf(120, 6615, 3840, 405)), QStringLiteral("Quarrow"), window));
        QVERIFY2(x.answerDialog(QStringLiteral("Quarrow"), QStringLiteral("[ab]*\\R?[cd]"), window),
                 "the input box did not appear");
        QVERIFY(rowShown(x, *window, kQueryList));
        QVERIFY(x.clickForWindow(x.toScreen(*window, centreOf(120, 2450, 3840, 405)), kOpenTitle));
        QVERIFY2(x.answerDialog(kOpenTitle, input), "the open dialog did not appear");
        QVERIFY(rowShown(x, *window, kFileList));
        const qint64 before = processorTicks(m_program.processId());
        QVERIFY(before >= 0);

        QVERIFY(x.clickUntil(x.toScreen(*window, centreOf(8040, 900, 7800, 405)),
                             [&] { return x.pixels(*window, headingOf(kResultsList)) != idle; }));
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
