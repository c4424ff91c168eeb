// Files and folders dropped on the file list, and drags that carry no files.

#include "filelist/FileDrop.h"
#include "filelist/FolderFixtures.h"
#include "lists/IndexedRowList.h"
#include "support/Fakes.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Each test gets a fresh tree and a fresh file list from init, which Qt Test runs before every
// test function and before every data row.
class TestFileDrop : public QObject {
    Q_OBJECT

private slots:
    void init();

    void drops_data();
    void drops();
    void dragsWithoutFilesAreRefused_data();
    void dragsWithoutFilesAreRefused();
    void dragDataGivesLocalPathsInOrder();
    void extensionSettingIsUntouched();
    void unreadableSubFolderOfADroppedFolder();

private:
    void drop(const std::optional<QStringList>& paths, const DirectoryLister& lister = systemDirectoryLister());

    // Replacing or destroying this QTemporaryDir removes the previous tree, so a file or link made
    // in one test never reaches the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    std::unique_ptr<FakeServices> m_fakes;
    // Starts with one row, "already there", so each test can check that dropped paths are appended
    // after the existing rows and never replace them.
    std::unique_ptr<IndexedRowList> m_files;
};

void TestFileDrop::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    // The tree mixes plain files, names starting with "~" or ".", an extension-less file and a
    // nested sub-folder; the drops rows show that a folder's expansion leaves out the "~" and "."
    // names, while the same names dropped directly as files are added.
    QVERIFY(makeTree(m_root, {u"one.txt"_s, u"two.doc"_s, u"three"_s, u"~lock.txt"_s, u".hidden"_s, u"f/b.txt"_s,
                              u"f/A.log"_s, u"f/~lock.txt"_s, u"f/.hidden"_s, u"f/sub/c.bin"_s, u"g/g.txt"_s}));
    // A link to the folder f, used by the row that expects the tree listed under the link's own
    // name rather than under f.
    QVERIFY(QFile::link(m_root + u"/f"_s, m_root + u"/lf"_s));
    m_fakes = std::make_unique<FakeServices>();
    m_files = std::make_unique<IndexedRowList>();
    m_files->addColumn(u"File(s)"_s);
    m_files->append(u"already there"_s);
}

// A new FileDrop is built for each drop with the given lister, so a test can pass a RefusingLister
// without touching the others, which use the system listing.
void TestFileDrop::drop(const std::optional<QStringList>& paths, const DirectoryLister& lister)
{
    FileDrop dropper(*m_files, m_fakes->services(), lister);
    dropper.dropPaths(paths);
}

void TestFileDrop::drops_data()
{
    QTest::addColumn<QStringList>("dropped"); // relative to the tree; "//" spells a path that is not clean
    QTest::addColumn<QStringList>("added");
    QTest::newRow("three files in the source's order")
        << QStringList{u"two.doc"_s, u"one.txt"_s, u"three"_s} << QStringList{u"two.doc"_s, u"one.txt"_s, u"three"_s};
    QTest::newRow("a file as given: not cleaned, no folder tests")
        << QStringList{u"~lock.txt"_s, u".hidden"_s, u"f//b.txt"_s, u"missing.txt"_s}
        << QStringList{u"~lock.txt"_s, u".hidden"_s, u"f//b.txt"_s, u"missing.txt"_s};
    // The expected order puts the folder's own files before those of its sub-folder, and c.bin is
    // kept although its extension differs from the others.
    QTest::newRow("a folder: every usable file of its tree, any extension")
        << QStringList{u"f"_s} << QStringList{u"f/A.log"_s, u"f/b.txt"_s, u"f/sub/c.bin"_s};
    // Mixed drops keep the source's order: the folder's files take the folder's place between the
    // two files.
    QTest::newRow("a file and a folder, each by its rule")
        << QStringList{u"~lock.txt"_s, u"f/sub"_s, u"one.txt"_s}
        << QStringList{u"~lock.txt"_s, u"f/sub/c.bin"_s, u"one.txt"_s};
    QTest::newRow("a link to a folder: its tree under the link's name")
        << QStringList{u"lf"_s} << QStringList{u"lf/A.log"_s, u"lf/b.txt"_s, u"lf/sub/c.bin"_s};
    QTest::newRow("two folders, one tree after the other")
        << QStringList{u"g"_s, u"f"_s} << QStringList{u"g/g.txt"_s, u"f/A.log"_s, u"f/b.txt"_s, u"f/sub/c.bin"_s};
}

void TestFileDrop::drops()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, added);
    // Both the dropped and the expected paths are made absolute with under, so the rows hold full
    // paths inside the temporary tree.
    drop(under(m_root, dropped));
    QCOMPARE(rowTexts(*m_files), QStringList{u"already there"_s} + under(m_root, added));
    // No error report or message appears for any row, not even for missing.txt, which does not
    // exist and is still added.
    QVERIFY(m_fakes->errors.reports.isEmpty());
    QVERIFY(m_fakes->dialogs.messages.isEmpty());
}

void TestFileDrop::dragsWithoutFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << u"text"_s;
    QTest::newRow("web address") << u"web"_s;
    QTest::newRow("nothing") << u"empty"_s;
}

void TestFileDrop::dragsWithoutFilesAreRefused()
{
    // For "empty" no branch runs, so the data carries neither text nor URLs.
    QFETCH(QString, kind);
    QMimeData data;
    if (kind == u"text"_s)
        data.setText(m_root + u"/one.txt"_s);
    else if (kind == u"web"_s)
        data.setUrls({QUrl(u"https://example.com/one.txt"_s)});
    // A drag without files gives nullopt rather than an empty list, and dropping that nullopt adds
    // nothing: only the first row remains.
    QCOMPARE(droppedFilePaths(data), std::nullopt);
    drop(droppedFilePaths(data));
    QCOMPARE(m_files->count(), 1);
}

void TestFileDrop::dragDataGivesLocalPathsInOrder()
{
    QMimeData data;
    // The web address in the middle is skipped while the two local files keep their order; the
    // text set next is not used at all.
    data.setUrls({QUrl::fromLocalFile(m_root + u"/two.doc"_s), QUrl(u"https://example.com/x"_s),
                  QUrl::fromLocalFile(m_root + u"/one.txt"_s)});
    data.setText(u"ignored"_s);
    QCOMPARE(droppedFilePaths(data), std::optional<QStringList>(under(m_root, {u"two.doc"_s, u"one.txt"_s})));
}

void TestFileDrop::extensionSettingIsUntouched()
{
    // With the Extension setting at "doc", dropping f still adds all three of its files (4 = 1
    // existing row + 3), and the drop neither writes any setting nor asks for input.
    m_fakes->settings.values.insert(u"Extension"_s, u"doc"_s);
    drop(under(m_root, {u"f"_s}));
    QCOMPARE(m_files->count(), 4);
    QVERIFY(m_fakes->settings.writes.isEmpty());
    QVERIFY(m_fakes->dialogs.inputs.isEmpty());
}

void TestFileDrop::unreadableSubFolderOfADroppedFolder()
{
    // A refused sub-folder of one dropped tree and a refused dropped folder: the rest is added, and both gaps
    // are named in one message at the end, as the folder import names them.
    RefusingLister lister;
    // Keys end in "/" as RefusingLister expects; an empty Refusal means AccessDenied with no
    // partial names, so nothing of that folder is listed.
    lister.refused.insert(m_root + u"/f/sub/"_s, {});
    lister.refused.insert(m_root + u"/g/"_s, {});
    // one.txt comes after both refused folders and is still added, so the refusals do not end the
    // drop.
    drop(under(m_root, {u"f"_s, u"g"_s, u"one.txt"_s}), lister);
    QCOMPARE(rowTexts(*m_files),
             QStringList{u"already there"_s} + under(m_root, {u"f/A.log"_s, u"f/b.txt"_s, u"one.txt"_s}));
    QVERIFY(m_fakes->errors.reports.isEmpty());
    // The message lists the gaps in the order they were met, each path without its trailing "/",
    // separated by "\r" and followed by the failure's text.
    QCOMPARE(m_fakes->dialogs.messageTexts(),
             QStringList{u"These folders could not be read; their files were not added:\r"_s + m_root +
                         u"/f/sub (Permission denied)\r"_s + m_root + u"/g (Permission denied)"_s});
}

QTEST_GUILESS_MAIN(TestFileDrop)
#include "tst_FileDrop.moc"
