// "Add All Files In Folder": the extension prompt, the folder browser, the two settings, the busy pointer
// and the rows the walk gives.

#include "filelist/FolderFixtures.h"
#include "filelist/FolderImport.h"
#include "kernel/AppTitle.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The prompt text must match character for character, including the two carriage returns that
// separate its lines.
const QString kPrompt =
    u"Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)"_s;
// Every error report from the import is expected to carry this location, trailing space included.
const QString kLocation = u"in Halvex2021/08/31.Form1.PushButton5_Click "_s;
} // namespace

// Each slot drives FolderImport through FakeServices: dialog answers and chosen folders are queued
// beforehand, and afterwards the test checks the rows, the pointer, the settings writes, the
// messages and the error reports.
class TestFolderImport : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test and each data row, so every case starts with a fresh
    // temporary tree, empty fakes, an empty one-column list and the default pointer.
    void init();

    void promptShowsTheStoredExtension_data();
    void promptShowsTheStoredExtension();
    void cancelledPromptStoresNothing();
    void cancelledBrowserStoresOnlyTheExtension();
    void importsTheTreeBreadthFirst_data();
    void importsTheTreeBreadthFirst();
    void importAddingNothingSaysWhatItLookedAt_data();
    void importAddingNothingSaysWhatItLookedAt();
    void busyPointerDuringTheWalk();
    void importingTwiceListsEveryFileTwice();
    void failingStepsAreReportedAndTheImportGoesOn();
    void unreadableSubFolderIsDroppedAndTold();

private:
    // A new FolderImport is built on every call, so two clicks share only the list rows and the
    // fakes' state. The default lister reads the real file system; tests pass a RefusingLister to
    // make chosen folders fail.
    void click(const DirectoryLister& lister = systemDirectoryLister());

    // Held by unique_ptr so that init's reassignment destroys the previous temporary folder and
    // the tree in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<IndexedRowList> m_files;
    // The pointer the import switches to Hourglass during the walk and must put back afterwards.
    PlainPointer m_pointer;
};

void TestFolderImport::init()
{
    // Replacing the pointer deletes the last case's QTemporaryDir, which removes its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    // Eleven files. The mixed case (Read.ME, B/, b.TXT) tests extension matching and ordering that
    // ignore case. The "~" and dot-files are never added, but they are still counted in the
    // "Looked at" message.
    QVERIFY(makeTree(m_root,
                     {u"top.txt"_s, u"Read.ME"_s, u"B/b.TXT"_s, u"a/a.txt"_s, u"a/a.doc"_s, u"a/x/ax.txt"_s,
                      u"a/Y/ay.txt"_s, u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s, u"a/~lock.txt"_s, u"a/.hidden.txt"_s}));
    m_fakes = std::make_unique<FakeServices>();
    m_files = std::make_unique<IndexedRowList>();
    m_files->addColumn(u"File(s)"_s);
    // Reset so that tests can check the import restores Default, not whatever an earlier case left
    // behind.
    m_pointer.setMousePointer(MousePointer::Default);
}

void TestFolderImport::click(const DirectoryLister& lister)
{
    FolderImport import(*m_files, m_fakes->services(), m_pointer, lister);
    import.addAllFilesInFolder();
}

void TestFolderImport::promptShowsTheStoredExtension_data()
{
    QTest::addColumn<QString>("stored"); // empty: never stored
    QTest::addColumn<QString>("shown");
    QTest::newRow("first use") << QString() << u"*"_s;
    QTest::newRow("stored") << u"doc"_s << u"doc"_s;
}

void TestFolderImport::promptShowsTheStoredExtension()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Seeding values records no write, so the writes list shows only what the import itself
    // stores.
    if (!stored.isEmpty())
        m_fakes->settings.values.insert(u"Extension"_s, stored);
    click();
    // One click asks exactly once.
    QCOMPARE(m_fakes->dialogs.inputs.size(), 1);
    QCOMPARE(m_fakes->dialogs.inputs[0].prompt, kPrompt);
    QCOMPARE(m_fakes->dialogs.inputs[0].caption, applicationTitle());
    QCOMPARE(m_fakes->dialogs.inputs[0].defaultAnswer, shown);
}

void TestFolderImport::cancelledPromptStoresNothing()
{
    // With nothing stored, the prompt shows "*"; Cancel then ends the click before any write,
    // before the browser opens and before the pointer changes.
    click(); // no queued answer: Cancel
    QVERIFY(m_fakes->settings.writes.isEmpty());
    QVERIFY(m_fakes->dialogs.folderBrowserStarts.isEmpty());
    QCOMPARE(m_files->count(), 0);
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Default);
}

void TestFolderImport::cancelledBrowserStoresOnlyTheExtension()
{
    // The stored LastFolder is where the folder browser opens.
    m_fakes->settings.values.insert(u"LastFolder"_s, u"/somewhere/before"_s);
    m_fakes->dialogs.nextInputs.enqueue(u"txt"_s);
    // No folder is queued, so the browser returns as cancelled.
    click(); // the browser is cancelled
    QCOMPARE(m_fakes->dialogs.folderBrowserStarts, QStringList{u"/somewhere/before"_s});
    // The extension is stored between the prompt and the browser, so it is kept even when the
    // browser is cancelled; LastFolder is stored only once a folder is chosen.
    QCOMPARE(m_fakes->settings.writes, QStringList{u"Extension=txt"_s});
    QCOMPARE(m_files->count(), 0);
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Default);
    QVERIFY(m_fakes->errors.reports.isEmpty());
}

void TestFolderImport::importsTheTreeBreadthFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expected");
    // The chosen folder's files first, then its sub-folders' level by level; "~" and dot-files never.
    QTest::newRow("*") << u"*"_s << QStringList{u"Read.ME"_s,    u"top.txt"_s,    u"a/a.doc"_s,
                                                u"a/a.txt"_s,    u"B/b.TXT"_s,    u"a/x/ax.txt"_s,
                                                u"a/Y/ay.txt"_s, u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s};
    // "txt" also takes B/b.TXT because the comparison ignores case. Read.ME, a.doc, ~lock.txt and
    // .hidden.txt are left out.
    QTest::newRow("txt") << u"txt"_s
                         << QStringList{u"top.txt"_s,    u"a/a.txt"_s,    u"B/b.TXT"_s,       u"a/x/ax.txt"_s,
                                        u"a/Y/ay.txt"_s, u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s};
    // The extension written as many people write it means the same; the stored answer stays as typed.
    const QStringList allTxt{u"top.txt"_s,    u"a/a.txt"_s,    u"B/b.TXT"_s,       u"a/x/ax.txt"_s,
                             u"a/Y/ay.txt"_s, u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s};
    QTest::newRow(".txt") << u".txt"_s << allTxt;
    QTest::newRow("*.txt") << u"*.txt"_s << allTxt;
    // "*.*" gives the same rows as "*".
    QTest::newRow("*.*") << u"*.*"_s << QStringList{u"Read.ME"_s,    u"top.txt"_s,    u"a/a.doc"_s,
                                                    u"a/a.txt"_s,    u"B/b.TXT"_s,    u"a/x/ax.txt"_s,
                                                    u"a/Y/ay.txt"_s, u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s};
    // "me" matches Read.ME, whose extension differs only in case.
    QTest::newRow("me") << u"me"_s << QStringList{u"Read.ME"_s};
}

void TestFolderImport::importsTheTreeBreadthFirst()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, expected);
    m_fakes->settings.values.insert(u"LastFolder"_s, u"/old"_s);
    m_fakes->dialogs.nextInputs.enqueue(answer);
    m_fakes->dialogs.nextFolders.enqueue(m_root);
    click();
    // under() puts the root in front of each relative name, because the rows hold full paths.
    QCOMPARE(rowTexts(*m_files), under(m_root, expected));
    QCOMPARE(m_fakes->dialogs.folderBrowserStarts, QStringList{u"/old"_s});
    // After a successful import there are exactly two writes: the answer as typed, then the folder
    // that was chosen.
    QCOMPARE(m_fakes->settings.writes, (QStringList{u"Extension="_s + answer, u"LastFolder="_s + m_root}));
    QVERIFY(m_fakes->errors.reports.isEmpty());
    // No message appears when at least one file was added.
    QVERIFY(m_fakes->dialogs.messages.isEmpty());
}

void TestFolderImport::importAddingNothingSaysWhatItLookedAt_data()
{
    QTest::addColumn<QString>("folder"); // under the fixture's root
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("lookedAt");
    QTest::addColumn<QString>("pattern");
    // Every file of the tree is counted, the hidden and "~" ones too (12 with lockonly/), whatever the extension.
    QTest::newRow("no such extension") << QString() << u"xyz"_s << u"Looked at 12 files"_s << u"*.xyz"_s;
    // A leading dot is dropped before the pattern is built: ".pdf" gives "*.pdf", not "*..pdf".
    QTest::newRow("written with a dot") << QString() << u".pdf"_s << u"Looked at 12 files"_s << u"*.pdf"_s;
    // a/x/deep holds only d.txt, so the count is 1 and the noun is singular.
    QTest::newRow("one file") << u"/a/x/deep"_s << u"doc"_s << u"Looked at 1 file"_s << u"*.doc"_s;
    // "*" is shown as "*.*". The lock file is counted but never added.
    QTest::newRow("only a lock file") << u"/lockonly"_s << u"*"_s << u"Looked at 1 file"_s << u"*.*"_s;
    QTest::newRow("empty folder") << u"/empty"_s << u"txt"_s << u"Looked at 0 files"_s << u"*.txt"_s;
}

void TestFolderImport::importAddingNothingSaysWhatItLookedAt()
{
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    QFETCH(QString, lookedAt);
    QFETCH(QString, pattern);
    // Added in every row so the whole tree holds 12 files and the empty folder exists.
    QVERIFY(QDir(m_root).mkpath(u"empty"_s));
    QVERIFY(makeTree(m_root, {u"lockonly/~lock.txt"_s}));
    m_fakes->dialogs.nextInputs.enqueue(answer);
    m_fakes->dialogs.nextFolders.enqueue(m_root + folder);
    click();
    QCOMPARE(m_files->count(), 0);
    QCOMPARE(m_fakes->dialogs.messageTexts(),
             QStringList{u"No files were added.\r\r"_s + lookedAt + u" in "_s + m_root + folder +
                         u" and its sub-folders; none of them is named "_s + pattern + u"."_s});
    // value(0) gives an empty string when nothing was written, so a missing write fails the
    // comparison instead of crashing.
    QCOMPARE(m_fakes->settings.writes.value(0), u"Extension="_s + answer);
}

void TestFolderImport::busyPointerDuringTheWalk()
{
    // The window stays live during the walk, showing the hourglass; rows added meanwhile by another
    // operation come before the import's own.
    m_fakes->dialogs.nextInputs.enqueue(u"doc"_s);
    m_fakes->dialogs.nextFolders.enqueue(m_root);
    QList<MousePointer> seen;
    // The import calls this each time it yields during the walk. The first call adds a row from
    // outside the import, to check that the import appends rather than writing at a position it
    // remembered before the walk.
    m_fakes->onYield = [&] {
        seen << m_pointer.mousePointer();
        if (seen.size() == 1)
            m_files->append(u"added meanwhile"_s);
    };
    click();
    QVERIFY(!seen.isEmpty());
    // The pointer shows Hourglass at every yield, not only at the start.
    QVERIFY(std::all_of(seen.cbegin(), seen.cend(), [](MousePointer p) { return p == MousePointer::Hourglass; }));
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Default);
    // "doc" matches only a/a.doc, which lands after the row added mid-walk.
    QCOMPARE(rowTexts(*m_files), (QStringList{u"added meanwhile"_s, m_root + u"/a/a.doc"_s}));
}

void TestFolderImport::importingTwiceListsEveryFileTwice()
{
    // Two clicks on the same folder: the import does not skip rows already in the list.
    for (int i = 0; i < 2; ++i) {
        m_fakes->dialogs.nextInputs.enqueue(u"doc"_s);
        m_fakes->dialogs.nextFolders.enqueue(m_root + u"/a"_s);
        click();
    }
    QCOMPARE(rowTexts(*m_files), (QStringList{m_root + u"/a/a.doc"_s, m_root + u"/a/a.doc"_s}));
}

void TestFolderImport::failingStepsAreReportedAndTheImportGoesOn()
{
    // Every settings write fails, so both the Extension write and the LastFolder write go wrong.
    m_fakes->settings.failWrites = true;
    m_fakes->dialogs.nextInputs.enqueue(u"doc"_s);
    m_fakes->dialogs.nextFolders.enqueue(m_root);
    click();
    // One report for each failed write. Both share the location and differ only in their line
    // value.
    QCOMPARE(m_fakes->errors.reports.size(), 2);
    QCOMPARE(m_fakes->errors.reports[0].location, kLocation);
    QCOMPARE(m_fakes->errors.reports[0].line, 104);
    QCOMPARE(m_fakes->errors.reports[1].location, kLocation);
    QCOMPARE(m_fakes->errors.reports[1].line, 110);
    // A failed write does not stop the import: the browser still opens once and the row is still
    // added.
    QCOMPARE(m_fakes->dialogs.folderBrowserStarts.size(), 1);
    QCOMPARE(rowTexts(*m_files), QStringList{m_root + u"/a/a.doc"_s});
    QCOMPARE(m_pointer.mousePointer(), MousePointer::Default);
}

void TestFolderImport::unreadableSubFolderIsDroppedAndTold()
{
    RefusingLister lister;
    // Keys end in "/" as the walk's folder paths do; the default entry makes a/ fail with no names
    // read, which is shown as Permission denied.
    lister.refused.insert(m_root + u"/a/"_s, {});
    m_fakes->dialogs.nextInputs.enqueue(u"txt"_s);
    m_fakes->dialogs.nextFolders.enqueue(m_root);
    click(lister);
    // Everything under a/ is lost, including a/x/ and a/Y/, while B/'s files are still added.
    QCOMPARE(rowTexts(*m_files), under(m_root, {u"top.txt"_s, u"B/b.TXT"_s, u"B/z/bz.txt"_s}));
    // An unreadable folder is not an error report; it produces a single message after the walk.
    QVERIFY(m_fakes->errors.reports.isEmpty());
    // The gap is told once, at the end.
    QCOMPARE(m_fakes->dialogs.messageTexts(),
             QStringList{u"This folder could not be read; its files were not added:\r"_s + m_root +
                         u"/a (Permission denied)"_s});
}

// Runs without a GUI application; every dialog comes from the fakes.
QTEST_GUILESS_MAIN(TestFolderImport)
#include "tst_FolderImport.moc"
