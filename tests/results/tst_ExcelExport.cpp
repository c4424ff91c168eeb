// "Save Results As Excel File" with a stand-in spreadsheet program: the two messages when none is installed,
// nothing for an empty list, a new workbook per press handed to the program, the busy pointer and the live
// window while the file is written, the rows of a list that changes meanwhile, and the failures that are
// reported.

#include "desktop/DesktopSpreadsheetApp.h"
#include "desktop/SpreadsheetApp.h"
#include "desktop/widgets/QtShell.h"
#include "kernel/PlatformError.h"
#include "lists/IndexedRowList.h"
#include "results/ExcelExport.h"
#include "results/SheetWriter.h"
#include "support/Fakes.h"
#include "support/RecordingProgress.h"
#include "support/WorkbookReading.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
// Hidden files are listed too, so a temporary or half-written file left behind would also fail a
// comparison with an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives writers that hold the finishing of the file until the test lets it go, then finish as the real
// writer does. Should the export wait without processing anything meanwhile, nothing lets it go: it gives
// up after a while, and says so.
class HeldWriter {
public:
    // Each call makes a new Held tied to this HeldWriter, so the HeldWriter must outlive the
    // export that uses the factory.
    SheetWriterFactory factory()
    {
        return [this] { return std::make_unique<Held>(*this); };
    }
    // Turns true when a writer's finish begins to wait, which the yield callbacks use to tell
    // reading the list from writing the file.
    bool hasStarted() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    // The flag is set under the lock and the waiters are woken after the lock is released; if
    // letGo comes before finish waits, the wait's check finds the flag and returns at once.
    void letGo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_letGo = true;
        }
        m_wake.notify_all();
    }
    // False when finish waited the whole 10 s without letGo, which the tests read as the export
    // not yielding while the file was written.
    bool wasLetGo() const
    {
        std::lock_guard lock(m_mutex);
        return m_wasLetGo;
    }

private:
    // Passes start, addRow and leaveOut straight to a real xlsx writer and holds back only finish.
    class Held final : public SheetWriter {
    public:
        explicit Held(HeldWriter& owner)
            : m_owner(owner)
        {
        }
        void start(const QString& folder, const QString& baseName, const QStringList& headings) override
        {
            m_real->start(folder, baseName, headings);
        }
        bool addRow(const QStringList& cells) override { return m_real->addRow(cells); }
        void leaveOut(qint64 rows) override { m_real->leaveOut(rows); }
        QString finish(WorkbookNotes* notes) override
        {
            {
                std::unique_lock lock(m_owner.m_mutex);
                m_owner.m_started = true;
                // wait_for with a check returns the check's value: true once letGo has set the
                // flag, false after 10 s. m_started is set first, under the same lock, so a yield
                // during the wait sees that writing has begun.
                m_owner.m_wasLetGo = m_owner.m_wake.wait_for(lock, 10s, [this] { return m_owner.m_letGo; });
            }
            // The real file is finished after the lock is released, so letGo and the getters are
            // not held up by it.
            return m_real->finish(notes);
        }

    private:
        HeldWriter& m_owner;
        std::unique_ptr<SheetWriter> m_real = makeXlsxSheetWriter();
    };

    // Mutable so the const getters can lock it; it guards all three flags, since finish and the
    // test's callbacks may run on different threads.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;
    bool m_letGo = false;
    bool m_wasLetGo = false;
};
} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void withoutASpreadsheetProgramShowsTwoMessagesAndWritesNothing_data();
    void withoutASpreadsheetProgramShowsTwoMessagesAndWritesNothing();
    void anEmptyListWritesNothing();
    void writesANewWorkbookAndHandsItToTheProgram();
    void eachPressWritesItsOwnFile();
    void showsTheHourglassWhileWriting();
    void theWindowProcessesEventsWhileTheFileIsWritten();
    void rowsAppendedMeanwhileAreNotExported();
    void aClearedListEndsTheRowsWithoutHarm();
    void rowsGoOutAsTheyAreReadUpToAFullSheet();
    void aWorkbookThatCannotBeWrittenIsReportedOnce();
    void aProgramThatCannotShowItNamesTheWorkbook();
    void theUserIsToldWhereTheWorkbookWent_data();
    void theUserIsToldWhereTheWorkbookWent();
    void theDefaultFolderExists();

private:
    // All are built afresh by init for each test; m_export comes last, so it is destroyed before
    // the list, app, pointer and services it refers to.
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<FakeSpreadsheetApp> m_app;
    std::unique_ptr<PlainPointer> m_pointer;
    std::unique_ptr<IndexedRowList> m_results;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ExcelExport> m_export;
};

void TestExcelExport::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_app = std::make_unique<FakeSpreadsheetApp>();
    m_pointer = std::make_unique<PlainPointer>();
    m_results = std::make_unique<IndexedRowList>();
    m_results->addColumn(QStringLiteral("Results"));
    // Each test gets an empty temporary folder, which filesIn checks after the export.
    m_folder = std::make_unique<QTemporaryDir>();
    m_export = std::make_unique<ExcelExport>(*m_results, m_fakes->services(), *m_app, *m_pointer, m_folder->path());
}

void TestExcelExport::withoutASpreadsheetProgramShowsTwoMessagesAndWritesNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("with rows") << 2;
    QTest::newRow("empty list") << 0;
}

void TestExcelExport::withoutASpreadsheetProgramShowsTwoMessagesAndWritesNothing()
{
    QFETCH(int, rows);
    for (int row = 0; row < rows; ++row)
        m_results->append(QString::number(row));
    // Both messages come even for an empty list, so the install check runs before the list is
    // looked at; nothing is written or opened and the pointer stays at its default.
    m_app->installed = false;
    m_export->exportToSpreadsheet();

    QCOMPARE(m_fakes->dialogs.messageTexts(),
             (QStringList{QStringLiteral("Excel is not installed on this computer. You need to have it installed to "
                                         "use this software without error."),
                          QStringLiteral("Excel is not installed on this computer. You need to have it installed to "
                                         "use this feature.")}));
    // Every message has only an Ok button, no icon and the program's caption.
    for (const ShownMessage& message : m_fakes->dialogs.messages) {
        QCOMPARE(message.buttons, MessageButtons::Ok);
        QCOMPARE(message.icon, MessageIcon::None);
        QCOMPARE(message.caption, QStringLiteral("Quarrow"));
    }
    QCOMPARE(filesIn(m_folder->path()), QStringList{});
    QVERIFY(m_app->opened.isEmpty());
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

void TestExcelExport::anEmptyListWritesNothing()
{
    m_export->exportToSpreadsheet();
    // One install check and no yields: an empty list is neither read nor written.
    QCOMPARE(m_app->installChecks, 1);
    QVERIFY(m_fakes->dialogs.messages.isEmpty());
    QCOMPARE(filesIn(m_folder->path()), QStringList{});
    QVERIFY(m_app->opened.isEmpty());
    QCOMPARE(m_fakes->yields, 0);
}

void TestExcelExport::writesANewWorkbookAndHandsItToTheProgram()
{
    // A row that looks like a formula must come back as the same text.
    const QStringList rows{QStringLiteral("x"), QStringLiteral("=1+1"), QStringLiteral("y")};
    for (const QString& row : rows)
        m_results->append(row);
    m_export->exportToSpreadsheet();

    const QStringList files = filesIn(m_folder->path());
    QCOMPARE(files.size(), 1);
    // The name has a fixed start and the xlsx ending; lastWorkbook gives its full path, and that
    // path is the one the program was asked to open.
    QVERIFY(files[0].startsWith(QStringLiteral("Quarrow Results ")));
    QVERIFY(files[0].endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(m_export->lastWorkbook(), m_folder->filePath(files[0]));
    QCOMPARE(m_app->opened, QStringList{m_export->lastWorkbook()});
    // The heading is the first cell, then the rows in list order.
    QCOMPARE(cellTexts(m_export->lastWorkbook()), QStringList{QStringLiteral("Results")} + rows);
    QVERIFY(m_fakes->dialogs.messages.isEmpty());
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QCOMPARE(m_results->count(), 3);
}

void TestExcelExport::eachPressWritesItsOwnFile()
{
    m_results->append(QStringLiteral("first"));
    m_export->exportToSpreadsheet();
    m_results->append(QStringLiteral("second"));
    // The second press writes the whole list again, first row included, into a file of its own.
    m_export->exportToSpreadsheet();
    QCOMPARE(filesIn(m_folder->path()).size(), 2);
    QCOMPARE(m_app->opened.size(), 2);
    QVERIFY(m_app->opened[0] != m_app->opened[1]);
    QCOMPARE(cellTexts(m_app->opened[0]), (QStringList{QStringLiteral("Results"), QStringLiteral("first")}));
    QCOMPARE(cellTexts(m_app->opened[1]),
             (QStringList{QStringLiteral("Results"), QStringLiteral("first"), QStringLiteral("second")}));
}

void TestExcelExport::showsTheHourglassWhileWriting()
{
    HeldWriter writer;
    ExcelExport exporter(*m_results, m_fakes->services(), *m_app, *m_pointer, m_folder->path(), nullptr,
                         writer.factory());
    m_results->append(QStringLiteral("x"));
    QList<MousePointer> whileWriting;
    QList<MousePointer> before;
    // Before writing starts each yield records the pointer; after that, the third yield lets the
    // writer go. If the export did not yield while finish waits, the wait would run out and
    // wasLetGo would stay false.
    m_fakes->onYield = [&] {
        if (!writer.hasStarted()) {
            before << m_pointer->mousePointer();
            return;
        }
        whileWriting << m_pointer->mousePointer();
        if (whileWriting.size() == 3)
            writer.letGo();
    };
    exporter.exportToSpreadsheet();

    QVERIFY2(writer.wasLetGo(), "the export did not yield while the file was written");
    QVERIFY(before.size() >= 3);       // the heading, the row, its cell; perhaps a wait for the writer to start
    QVERIFY(whileWriting.size() >= 3); // and perhaps more while the writer finishes
    for (MousePointer pointer : before + whileWriting)
        QCOMPARE(pointer, MousePointer::Hourglass);
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
    QCOMPARE(cellTexts(exporter.lastWorkbook()), (QStringList{QStringLiteral("Results"), QStringLiteral("x")}));
}

// The window's own yield: timers, input and painting run while a slow file is written.
void TestExcelExport::theWindowProcessesEventsWhileTheFileIsWritten()
{
    HeldWriter writer;
    ExcelExport exporter(*m_results, m_fakes->services(), *m_app, *m_pointer, m_folder->path(), nullptr,
                         writer.factory());
    m_results->append(QStringLiteral("x"));
    // The export's yield runs the event loop, so the timer can fire only from inside a yield.
    m_fakes->onYield = [] { QCoreApplication::processEvents(); };
    QList<MousePointer> ticksWhileWriting;
    QTimer ticker;
    ticker.setInterval(5ms);
    // Ticks before writing starts and after the fifth are ignored; the fifth recorded tick lets
    // the writer go.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!writer.hasStarted() || ticksWhileWriting.size() == 5)
            return;
        ticksWhileWriting << m_pointer->mousePointer();
        if (ticksWhileWriting.size() == 5)
            writer.letGo();
    });
    ticker.start();
    exporter.exportToSpreadsheet();
    ticker.stop();

    QVERIFY2(writer.wasLetGo(), "no event was processed while the file was written");
    // Exactly five ticks, each seeing the hourglass.
    QCOMPARE(ticksWhileWriting, QList<MousePointer>(5, MousePointer::Hourglass));
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
    QCOMPARE(m_app->opened, QStringList{exporter.lastWorkbook()});
}

void TestExcelExport::rowsAppendedMeanwhileAreNotExported()
{
    m_results->append(QStringLiteral("a"));
    m_results->append(QStringLiteral("b"));
    // The row count is taken when the rows start, after the heading.
    int yields = 0;
    // The first yield, for the heading, adds nothing; from the second on a row is added until the
    // list holds five, each after the count was taken.
    m_fakes->onYield = [&] {
        if (++yields >= 2 && m_results->count() < 5)
            m_results->append(QStringLiteral("late"));
    };
    m_export->exportToSpreadsheet();
    QCOMPARE(cellTexts(m_export->lastWorkbook()),
             (QStringList{QStringLiteral("Results"), QStringLiteral("a"), QStringLiteral("b")}));
}

void TestExcelExport::aClearedListEndsTheRowsWithoutHarm()
{
    for (const char* text : {"a", "b", "c"})
        m_results->append(QString::fromLatin1(text));
    int yields = 0;
    m_fakes->onYield = [&] {
        if (++yields == 4) // after row a, before row b
            m_results->clear();
    };
    m_export->exportToSpreadsheet();
    // The row read before the list was cleared stays; reading b finds no row, and the export ends
    // with no error report and the pointer reset.
    QCOMPARE(cellTexts(m_export->lastWorkbook()), (QStringList{QStringLiteral("Results"), QStringLiteral("a")}));
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

void TestExcelExport::rowsGoOutAsTheyAreReadUpToAFullSheet()
{
    // A writer whose worksheet is full after two rows, as a real one is after 1,048,575.
    struct Taken {
        QStringList headings;
        QList<QStringList> rows;
        // Counts both the rows refused by addRow and those reported through leaveOut.
        qint64 leftOut = 0;
    } taken;
    // Writes no file: it records in Taken what the export hands it and refuses rows once two are
    // held.
    class SmallSheet final : public SheetWriter {
    public:
        explicit SmallSheet(Taken& taken)
            : m_taken(taken)
        {
        }
        void start(const QString&, const QString&, const QStringList& headings) override
        {
            m_taken.headings = headings;
        }
        // The third and later rows are refused: each is counted as left out and false is returned,
        // after which the export reads no further rows.
        bool addRow(const QStringList& cells) override
        {
            if (m_taken.rows.size() == 2) {
                ++m_taken.leftOut;
                return false;
            }
            m_taken.rows << cells;
            return true;
        }
        // Adds the rows the export reports it never sent.
        void leaveOut(qint64 rows) override { m_taken.leftOut += rows; }
        // Passes the count out through the notes and returns a path that is never written; the
        // test checks only that this path is the one opened.
        QString finish(WorkbookNotes* notes) override
        {
            notes->rowsLeftOut = m_taken.leftOut;
            return QStringLiteral("/written.xlsx");
        }

    private:
        Taken& m_taken;
    };
    ExcelExport exporter(*m_results, m_fakes->services(), *m_app, *m_pointer, m_folder->path(), nullptr,
                         [&taken] { return std::make_unique<SmallSheet>(taken); });
    for (const char* text : {"a", "b", "c", "d", "e"})
        m_results->append(QString::fromLatin1(text));
    // What the writer holds at each yield: rows reach it while the list is still being read.
    QList<qsizetype> heldAtYield;
    m_fakes->onYield = [&] { heldAtYield << taken.rows.size(); };
    exporter.exportToSpreadsheet();

    QCOMPARE(taken.headings, QStringList{QStringLiteral("Results")});
    QCOMPARE(taken.rows, (QList<QStringList>{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    // One refused row, c, and two left out unread, d and e.
    QCOMPARE(taken.leftOut, 3);
    // The heading, then a row and its cell for a, b and c (refused); d and e are never read. Packing the file
    // yields every 10 ms while it lasts, which on a busy machine adds yields after those, with both rows held.
    QVERIFY2(heldAtYield.size() >= 7, qPrintable(QString::number(heldAtYield.size())));
    // Each row's two yields come before the row reaches the writer: the heading's yield and a's
    // two see 0, b's two see 1, c's two see 2, and c is then refused.
    QCOMPARE(heldAtYield.first(7), (QList<qsizetype>{0, 0, 0, 1, 1, 2, 2}));
    QVERIFY(std::all_of(heldAtYield.begin() + 7, heldAtYield.end(), [](qsizetype held) { return held == 2; }));
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    QCOMPARE(m_fakes->errors.reports[0].description,
             QStringLiteral("3 row(s) did not fit on the worksheet of 1048576 rows and were left out."));
    QCOMPARE(m_fakes->errors.reports[0].line, 112);
    QCOMPARE(m_app->opened, QStringList{QStringLiteral("/written.xlsx")});
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

void TestExcelExport::aWorkbookThatCannotBeWrittenIsReportedOnce()
{
    // The folder does not exist, so the workbook cannot be written: one error report, nothing
    // opened, no last workbook and no file.
    const QString missing = m_folder->filePath(QStringLiteral("gone"));
    ExcelExport exporter(*m_results, m_fakes->services(), *m_app, *m_pointer, missing);
    m_results->append(QStringLiteral("x"));
    exporter.exportToSpreadsheet();
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    QCOMPARE(m_fakes->errors.reports[0].location, QStringLiteral("in Halvex2021/08/31.Form1.PushButton12_Click "));
    QCOMPARE(m_fakes->errors.reports[0].line, 110);
    QVERIFY(m_app->opened.isEmpty());
    QVERIFY(exporter.lastWorkbook().isEmpty());
    QCOMPARE(filesIn(m_folder->path()), QStringList{});
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

// The workbook is written whatever the program does with it; the user is told where it is, in plain words.
void TestExcelExport::aProgramThatCannotShowItNamesTheWorkbook()
{
    RecordingProgress progress;
    ExcelExport exporter(*m_results, m_fakes->services(), *m_app, *m_pointer, m_folder->path(), &progress);
    // The program refuses to open the file; the export reports this as a message naming the
    // workbook, not as an error.
    m_app->failOpen = true;
    m_results->append(QStringLiteral("x"));
    exporter.exportToSpreadsheet();
    QCOMPARE(filesIn(m_folder->path()).size(), 1); // the workbook stays for the user
    const QString workbook = m_folder->filePath(filesIn(m_folder->path()).front());
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QCOMPARE(m_fakes->dialogs.messageTexts(), QStringList{workbookNotShownMessage(workbook)});
    QCOMPARE(m_fakes->dialogs.messages.front().buttons, MessageButtons::Ok);
    QCOMPARE(progress.text, QStringLiteral("Workbook saved: ") + workbook);
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

// The real hand-over to the desktop, with stand-in programs on a PATH of their own: a program that cannot
// be started or ends at once with a failure leaves a message naming the workbook's full path; one that
// starts leaves none. The progress bar names the workbook either way.
void TestExcelExport::theUserIsToldWhereTheWorkbookWent_data()
{
    // For each entry a script named by the text before the = sign, holding the text after it, is
    // put into a temporary folder.
    QTest::addColumn<QStringList>("programs"); // "name=script body"
    QTest::addColumn<bool>("told");
    // An xdg-mime script that only prints a desktop file name.
    const QString defaultHandler = QStringLiteral("xdg-mime=echo calc.desktop");
    QTest::newRow("the program exits at once with a failure") << QStringList{QStringLiteral("localc=exit 1")} << true;
    QTest::newRow("the desktop opener fails and no program is on the PATH")
        << QStringList{defaultHandler, QStringLiteral("xdg-open=exit 4")} << true;
    // kill -9 $$ kills the script's own shell, so the program ends by a signal.
    QTest::newRow("the opener and then the program fail")
        << QStringList{QStringLiteral("xdg-open=exit 3"), QStringLiteral("gnumeric=kill -9 $$")} << true;
    // The #! line names an interpreter that is never created in the folder, so the program cannot
    // be started.
    QTest::newRow("the program cannot be started")
        << QStringList{QStringLiteral("localc=#!{bin}/missing-interpreter")} << true;
    QTest::newRow("the program hands it on and ends well") << QStringList{QStringLiteral("localc=exit 0")} << false;
    QTest::newRow("the desktop opener takes it")
        << QStringList{defaultHandler, QStringLiteral("xdg-open=exit 0")} << false;
}

void TestExcelExport::theUserIsToldWhereTheWorkbookWent()
{
    QFETCH(QStringList, programs);
    QFETCH(bool, told);
    QTemporaryDir bin;
    for (const QString& program : programs) {
        // {bin} is replaced by the temporary folder's path so that the #! line points into it.
        const QString body = program.section(QLatin1Char('='), 1).replace(QStringLiteral("{bin}"), bin.path());
        QFile script(bin.filePath(program.section(QLatin1Char('='), 0, 0)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // A body with its own #! line is written as it is; others run under /bin/sh.
        script.write(body.startsWith(QStringLiteral("#!")) ? body.toUtf8() + '\n'
                                                           : "#!/bin/sh\n" + body.toUtf8() + '\n');
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    // Only the scripts can be found while the export runs; the old PATH is put back right after
    // it.
    qputenv("PATH", QFile::encodeName(bin.path()));
    QtShell shell(std::chrono::seconds(20));
    DesktopSpreadsheetApp spreadsheet(shell, std::chrono::seconds(20));
    RecordingProgress progress;
    ExcelExport exporter(*m_results, m_fakes->services(), spreadsheet, *m_pointer, m_folder->path(), &progress);
    m_results->append(QStringLiteral("x"));
    exporter.exportToSpreadsheet();
    qputenv("PATH", oldPath);

    QCOMPARE(filesIn(m_folder->path()).size(), 1);
    const QString workbook = m_folder->filePath(filesIn(m_folder->path()).front());
    // The message must name the workbook by its absolute path.
    QVERIFY(QFileInfo(workbook).isAbsolute());
    QCOMPARE(m_fakes->dialogs.messageTexts(), told ? QStringList{workbookNotShownMessage(workbook)} : QStringList());
    if (told)
        QVERIFY(m_fakes->dialogs.messageTexts().front().contains(workbook));
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QCOMPARE(progress.text, QStringLiteral("Workbook saved: ") + workbook);
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

void TestExcelExport::theDefaultFolderExists()
{
    // A home of its own, so the real one is not touched.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME is a fresh temporary folder and XDG_CONFIG_HOME is unset, so the default folder is
    // looked for under that home; both are put back before the checks.
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    const QString folder = defaultWorkbookFolder();
    qputenv("HOME", oldHome);
    // A variable that was empty or unset before is left unset.
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(folder, home.filePath(QStringLiteral("Documents")));
    // The fresh home had no Documents folder, so defaultWorkbookFolder leaves it created.
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(workbookBaseName().startsWith(QStringLiteral("Quarrow Results 20")));
}

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_ExcelExport.moc"
