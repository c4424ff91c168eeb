// The file list's buttons and events: Add Files, Clear List, removal of the selected row, the two filter
// buttons and Load List Of Files From Text File.

#include "filelist/FileListActions.h"
#include "kernel/MousePointer.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"
#include "support/ListRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Remembers every pointer the operation showed; can refuse the hourglass once to make a step fail.
class RecordingPointer final : public PointerHost {
public:
    // Gives the last pointer that was set without a throw; a refused hourglass is never stored, so
    // the pointer stays as it was.
    MousePointer mousePointer() const override { return m_pointer; }
    void setMousePointer(MousePointer pointer) override
    {
        // Recorded before the possible throw, so a refused hourglass still shows up in shown.
        shown << pointer;
        if (pointer == MousePointer::Hourglass && failHourglass) {
            // Cleared before the throw, so only the first hourglass fails and later ones succeed.
            failHourglass = false;
            throw PlatformError(QStringLiteral("The pointer cannot be set"));
        }
        m_pointer = pointer;
    }
    QList<MousePointer> shown;
    bool failHourglass = false;

private:
    MousePointer m_pointer = MousePointer::Default;
};

// The hint shown before the open dialog of Load List Of Files From Text File; its lines are
// separated by "\r".
const QString kHint = QStringLiteral("File should look like:\r/home/user/1.txt\r/home/user/2.txt\retc.");
} // namespace

// init rebuilds every fake, the list, the pointer and the actions before each test and data row,
// so queued dialog answers and recorded pointers never carry over.
class TestFileListActions : public QObject {
    Q_OBJECT

private slots:
    void init();

    void addFilesDialogSetup();
    void addFiles_data();
    void addFiles();
    void addFilesIgnoresBusyPointer();

    void removals_data();
    void removals();

    void filterButtons_data();
    void filterButtons();
    void filterCancelledChangesNothing();
    void filterResetsPointerAfterFailure();

    void loadListFiles_data();
    void loadListFiles();
    void loadListFilesCancelled();
    void loadFolderKeepsEarlierRows();
    void loadBinaryFileKeepsRowsBeforeIt();
    void loadLargeFile();

private:
    QString write(const QString& name, const QByteArray& bytes);

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<IndexedRowList> m_files;
    std::unique_ptr<RecordingPointer> m_pointer;
    // Holds references to the list, the fakes and the pointer; it is declared after them, so it is
    // destroyed first and never outlives what it refers to.
    std::unique_ptr<FileListActions> m_actions;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileListActions::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_files = std::make_unique<IndexedRowList>();
    m_pointer = std::make_unique<RecordingPointer>();
    m_actions = std::make_unique<FileListActions>(*m_files, m_fakes->dialogs, m_fakes->errors, *m_pointer);
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestFileListActions::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // qFatal ends the whole run, so a fixture that could not be written can never pass as a
    // failure of the code under test.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestFileListActions::addFilesDialogSetup()
{
    // No answer is queued, so this test checks only how the open dialog was set up; the filter
    // string uses "|" between description and pattern and ends with "|".
    m_actions->addFiles();
    QCOMPARE(m_fakes->dialogs.openDialogs.size(), 1);
    const FileDialogSetup& setup = m_fakes->dialogs.openDialogs.front();
    QCOMPARE(setup.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(setup.filter, QStringLiteral("All Files (*.*)|*.*|"));
    QCOMPARE(setup.initialFileName, QString());
}

void TestFileListActions::addFiles_data()
{
    QTest::addColumn<QList<QStringList>>("choices"); // one dialog answer per press
    QTest::addColumn<QStringList>("rows");

    // An empty answer stands for Cancel and adds no row.
    QTest::newRow("cancel") << QList<QStringList>{{}} << QStringList();
    // A single chosen file is kept exactly as given, "//" included, while with several files each
    // path is cleaned, as the next rows show.
    QTest::newRow("one file, unchanged") << QList<QStringList>{{QStringLiteral("/d//a.txt")}}
                                         << QStringList{QStringLiteral("/d//a.txt")};
    QTest::newRow("three files in dialog order")
        << QList<QStringList>{{QStringLiteral("/d/c.txt"), QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt")}}
        << QStringList{QStringLiteral("/d/c.txt"), QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt")};
    QTest::newRow("several files cleaned")
        << QList<QStringList>{{QStringLiteral("//a.txt"), QStringLiteral("/d//b.txt")}}
        << QStringList{QStringLiteral("/a.txt"), QStringLiteral("/d/b.txt")};
    // Choosing the same file twice adds it twice; duplicates are kept.
    QTest::newRow("same file twice") << QList<QStringList>{{QStringLiteral("/d/a.txt")}, {QStringLiteral("/d/a.txt")}}
                                     << QStringList{QStringLiteral("/d/a.txt"), QStringLiteral("/d/a.txt")};
    // The cancelled second press between two others adds nothing and does not disturb the rows
    // added before and after it.
    QTest::newRow("appended after earlier rows")
        << QList<QStringList>{{QStringLiteral("/d/a.txt")}, {}, {QStringLiteral("/d/b.txt"), QStringLiteral("/d/c")}}
        << QStringList{QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt"), QStringLiteral("/d/c")};
}

void TestFileListActions::addFiles()
{
    QFETCH(QList<QStringList>, choices);
    QFETCH(QStringList, rows);
    // Each answer is queued just before its press, so the presses take the answers in the order of
    // the row's list.
    for (const QStringList& choice : choices) {
        m_fakes->dialogs.nextOpenFiles.enqueue(choice);
        m_actions->addFiles();
    }
    QCOMPARE(rowTexts(*m_files), rows);
    QCOMPARE(m_fakes->dialogs.messages.size(), 0);
    QCOMPARE(m_fakes->errors.reports.size(), 0);
    // Add Files never changes the pointer, whatever the number of files.
    QCOMPARE(m_pointer->shown.size(), 0);
}

void TestFileListActions::addFilesIgnoresBusyPointer()
{
    // Even with the hourglass already showing, Add Files still runs; only the removals below are
    // refused while busy.
    m_pointer->setMousePointer(MousePointer::Hourglass);
    m_fakes->dialogs.nextOpenFiles.enqueue({QStringLiteral("/d/a.txt")});
    m_actions->addFiles();
    QCOMPARE(rowTexts(*m_files), QStringList{QStringLiteral("/d/a.txt")});
}

void TestFileListActions::removals_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("action"); // 0 Clear List, 1 double-click, otherwise the Qt key pressed
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Row 1 is "b"; Clear List empties the whole list whatever is selected.
    QTest::newRow("clear") << false << 1 << 0 << QStringList();
    QTest::newRow("clear refused while busy") << true << 1 << 0 << all;
    QTest::newRow("double-click") << false << 1 << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
    QTest::newRow("double-click refused while busy") << true << 1 << 1 << all;
    // With no selection (-1) a double-click removes nothing.
    QTest::newRow("double-click, no selection") << false << -1 << 1 << all;
    QTest::newRow("Delete key") << false << 2 << int(Qt::Key_Delete)
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("Delete key refused while busy") << true << 2 << int(Qt::Key_Delete) << all;
    // Of the keys tried, only Delete removes the selected row; Backspace, Return and letters do
    // nothing.
    QTest::newRow("Backspace does nothing") << false << 2 << int(Qt::Key_Backspace) << all;
    QTest::newRow("Return does nothing") << false << 2 << int(Qt::Key_Return) << all;
    QTest::newRow("letter does nothing") << false << 2 << int(Qt::Key_D) << all;
}

void TestFileListActions::removals()
{
    QFETCH(bool, busy);
    QFETCH(int, selected);
    QFETCH(int, action);
    QFETCH(QStringList, remaining);
    m_files->appendMany({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_files->setSelectedRow(selected);
    // The hourglass stands for a running operation; the removals are refused while it shows.
    if (busy)
        m_pointer->setMousePointer(MousePointer::Hourglass);
    if (action == 0)
        m_actions->clearList();
    else if (action == 1)
        m_actions->removeSelectedRow();
    else
        m_actions->keyDown(action);
    QCOMPARE(rowTexts(*m_files), remaining);
    QCOMPARE(m_fakes->dialogs.messages.size(), 0);
    QCOMPARE(m_fakes->errors.reports.size(), 0);
}

void TestFileListActions::filterButtons_data()
{
    QTest::addColumn<bool>("containing");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("remaining");

    // The match ignores case: "TXT" matches both a.txt and B.Txt, so only c.csv survives.
    QTest::newRow("containing") << true << QStringLiteral("Remove entries containing: ") << QStringLiteral("TXT")
                                << QStringList{QStringLiteral("/d/c.csv")};
    QTest::newRow("not containing") << false << QStringLiteral("Remove entries not containing: ")
                                    << QStringLiteral("TXT")
                                    << QStringList{QStringLiteral("/d/a.txt"), QStringLiteral("/d/B.Txt")};
    // The answer is not trimmed: " txt" with its leading blank matches no row, so nothing is
    // removed.
    QTest::newRow("answer used with its blanks")
        << true << QStringLiteral("Remove entries containing: ") << QStringLiteral(" txt")
        << QStringList{QStringLiteral("/d/a.txt"), QStringLiteral("/d/B.Txt"), QStringLiteral("/d/c.csv")};
}

void TestFileListActions::filterButtons()
{
    QFETCH(bool, containing);
    QFETCH(QString, prompt);
    QFETCH(QString, answer);
    QFETCH(QStringList, remaining);
    m_files->appendMany({QStringLiteral("/d/a.txt"), QStringLiteral("/d/B.Txt"), QStringLiteral("/d/c.csv")});
    m_fakes->dialogs.nextInputs.enqueue(answer);
    if (containing)
        m_actions->removeContaining();
    else
        m_actions->removeNotContaining();
    QCOMPARE(rowTexts(*m_files), remaining);
    QCOMPARE(m_fakes->dialogs.inputs.size(), 1);
    QCOMPARE(m_fakes->dialogs.inputs.front().prompt, prompt);
    // The prompt opens with an empty default answer.
    QCOMPARE(m_fakes->dialogs.inputs.front().defaultAnswer, QString());
    // A filter that runs shows the hourglass once and then sets the pointer back to the default,
    // exactly once each.
    QCOMPARE(m_pointer->shown, (QList<MousePointer>{MousePointer::Hourglass, MousePointer::Default}));
    QCOMPARE(m_fakes->dialogs.messages.size(), 0);
}

// No answers are queued, so both prompts are cancelled; both buttons still ask, but neither
// touches the pointer or the rows.
void TestFileListActions::filterCancelledChangesNothing()
{
    m_files->appendMany({QStringLiteral("a"), QStringLiteral("b")});
    m_actions->removeContaining();
    m_actions->removeNotContaining();
    QCOMPARE(rowTexts(*m_files), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(m_fakes->dialogs.inputs.size(), 2);
    QCOMPARE(m_pointer->shown.size(), 0);
}

// A failing step is reported under the button's handler and the operation goes on: the filter still runs
// and the pointer is set back.
void TestFileListActions::filterResetsPointerAfterFailure()
{
    m_files->appendMany({QStringLiteral("a.txt"), QStringLiteral("b.csv")});
    // The first hourglass throws; the test expects the error reported under the handler's
    // location, the filter still removing a.txt, and the pointer back at Default.
    m_pointer->failHourglass = true;
    m_fakes->dialogs.nextInputs.enqueue(QStringLiteral("csv"));
    m_actions->removeNotContaining();
    QCOMPARE(rowTexts(*m_files), QStringList{QStringLiteral("b.csv")});
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    QCOMPARE(m_fakes->errors.reports.front().description, QStringLiteral("The pointer cannot be set"));
    // The location is built with locationText from the handler's name, as the code under test
    // reports it.
    QCOMPARE(m_fakes->errors.reports.front().location, locationText(QStringLiteral("Form1.PushButton11_Click")));
    QCOMPARE(m_pointer->mousePointer(), MousePointer::Default);
}

void TestFileListActions::loadListFiles_data()
{
    QTest::addColumn<QStringList>("files"); // "name=contents"; a name without "=" is not created
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages"); // after the hint

    // Lines split at CR LF; the blank line stays an empty row, blanks inside a line are kept, and
    // the final line ending adds no extra row, giving three rows.
    QTest::newRow("one file, CR LF") << QStringList{QStringLiteral("one.txt=/d/a\r\n\r\n /d/b \r\n")}
                                     << QStringList{QStringLiteral("/d/a"), QString(), QStringLiteral(" /d/b ")}
                                     << QStringList();
    // A lone LF splits lines in the same way as CR LF.
    QTest::newRow("one file, lone LF") << QStringList{QStringLiteral("one.txt=a\n\nb\n")}
                                       << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                       << QStringList();
    // An empty file adds no row and shows no message beyond the hint.
    QTest::newRow("empty file") << QStringList{QStringLiteral("one.txt=")} << QStringList() << QStringList();
    // A missing file gives one "File not found" message after the hint and no error report.
    QTest::newRow("missing file") << QStringList{QStringLiteral("missing.txt")} << QStringList()
                                  << QStringList{QStringLiteral("File not found")};
    QTest::newRow("two files in dialog order")
        << QStringList{QStringLiteral("z.txt=z1\r\nz2"), QStringLiteral("a.txt=a1\r\n")}
        << QStringList{QStringLiteral("z1"), QStringLiteral("z2"), QStringLiteral("a1")} << QStringList();
    // A missing file in the middle is reported, and the files before and after it are still
    // loaded.
    QTest::newRow("missing file among several")
        << QStringList{QStringLiteral("a.txt=a1"), QStringLiteral("missing.txt"), QStringLiteral("b.txt=b1")}
        << QStringList{QStringLiteral("a1"), QStringLiteral("b1")} << QStringList{QStringLiteral("File not found")};
    QTest::newRow("same file twice") << QStringList{QStringLiteral("a.txt=a1"), QStringLiteral("a.txt=a1")}
                                     << QStringList{QStringLiteral("a1"), QStringLiteral("a1")} << QStringList();
}

void TestFileListActions::loadListFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QStringList chosen;
    for (const QString& file : files) {
        // The part before the first "=" is the file name; with no "=" the whole entry is the name
        // and nothing is written, so that file is chosen but does not exist.
        const QString name = file.section(QLatin1Char('='), 0, 0);
        if (file.contains(QLatin1Char('=')))
            write(name, file.section(QLatin1Char('='), 1).toUtf8());
        chosen << m_dir->filePath(name);
    }
    // An existing row checks that loaded rows are appended after it.
    m_files->append(QStringLiteral("earlier"));
    m_fakes->dialogs.nextOpenFiles.enqueue(chosen);
    m_actions->loadListFiles();

    QCOMPARE(rowTexts(*m_files), QStringList{QStringLiteral("earlier")} + rows);
    QCOMPARE(m_fakes->dialogs.messageTexts(), QStringList{kHint} + messages);
    const ShownMessage& hint = m_fakes->dialogs.messages.front();
    // The hint has only an OK button and no icon.
    QCOMPARE(hint.buttons, MessageButtons::Ok);
    QCOMPARE(hint.icon, MessageIcon::None);
    QCOMPARE(m_fakes->dialogs.openDialogs.size(), 1);
    QCOMPARE(m_fakes->dialogs.openDialogs.front().title,
             QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(m_fakes->dialogs.openDialogs.front().filter, QStringLiteral("All Files (*.*)|*.*|"));
    QCOMPARE(m_fakes->errors.reports.size(), 0);
    QCOMPARE(m_pointer->shown.size(), 0);
}

void TestFileListActions::loadListFilesCancelled()
{
    // Nothing is queued, so the dialog is cancelled; the hint is still shown first and no row is
    // added.
    m_actions->loadListFiles();
    QCOMPARE(m_files->count(), 0);
    QCOMPARE(m_fakes->dialogs.messageTexts(), QStringList{kHint});
    QCOMPARE(m_fakes->dialogs.openDialogs.size(), 1);
}

// A folder chosen as a list file is one error report under the button's handler; the rows already there and
// those of the files before and after it stay.
void TestFileListActions::loadFolderKeepsEarlierRows()
{
    const QString first = write(QStringLiteral("a.txt"), "a1\r\na2\r\n");
    const QString last = write(QStringLiteral("b.txt"), "b1");
    m_files->append(QStringLiteral("earlier"));
    // The temporary folder itself is chosen between two list files.
    m_fakes->dialogs.nextOpenFiles.enqueue({first, m_dir->path(), last});
    m_actions->loadListFiles();

    QCOMPARE(rowTexts(*m_files), (QStringList{QStringLiteral("earlier"), QStringLiteral("a1"), QStringLiteral("a2"),
                                              QStringLiteral("b1")}));
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    const ReportedError& report = m_fakes->errors.reports.front();
    QCOMPARE(report.location, locationText(QStringLiteral("Form1.PushButton21_Click")));
    // The description names the chosen folder's path.
    QCOMPARE(report.description, QStringLiteral("%1 is a folder, not a list file").arg(m_dir->path()));
    // The folder is reported as an error, not as a message: only the hint is shown.
    QCOMPARE(m_fakes->dialogs.messageTexts(), QStringList{kHint});
}

void TestFileListActions::loadBinaryFileKeepsRowsBeforeIt()
{
    // Two text lines come before the non-text bytes; the literal is split so that the \x escape
    // ends after 7f instead of taking the hex letters that follow, and the explicit length keeps
    // the embedded NUL that a plain C string would end at.
    const QString binary = write(QStringLiteral("bin.dat"), QByteArray("/d/a\r\n/d/b\r\n\x7f"
                                                                       "ELF\0\0\1",
                                                                       17));
    m_fakes->dialogs.nextOpenFiles.enqueue({binary});
    m_actions->loadListFiles();
    // The rows read before the non-text bytes stay in the list, and the failure becomes one error
    // report under the handler.
    QCOMPARE(rowTexts(*m_files), (QStringList{QStringLiteral("/d/a"), QStringLiteral("/d/b")}));
    QCOMPARE(m_fakes->errors.reports.size(), 1);
    QCOMPARE(m_fakes->errors.reports.front().location, locationText(QStringLiteral("Form1.PushButton21_Click")));
}

// More rows than one append block: every row arrives, in order.
void TestFileListActions::loadLargeFile()
{
    QByteArray bytes;
    const int total = 10000;
    for (int row = 0; row < total; ++row)
        bytes += "/d/" + QByteArray::number(row) + "\r\n";
    m_fakes->dialogs.nextOpenFiles.enqueue({write(QStringLiteral("big.txt"), bytes)});
    m_actions->loadListFiles();
    // The count and three rows at the start, the middle and the end check that nothing is lost or
    // reordered across the file.
    QCOMPARE(m_files->count(), total);
    QCOMPARE(m_files->text(0), QStringLiteral("/d/0"));
    QCOMPARE(m_files->text(4096), QStringLiteral("/d/4096"));
    QCOMPARE(m_files->text(total - 1), QStringLiteral("/d/9999"));
}

QTEST_GUILESS_MAIN(TestFileListActions)
#include "tst_FileListActions.moc"
