// The files of a folder: wildcard matching, the listing of usable files and the per-folder file filter.

#include "filelist/FilesUnderFolder.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderFixtures.h"
#include "filelist/Wildcard.h"
#include "io/InputFile.h"
#include "text/FileNameBytes.h"

#include <fcntl.h>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// init replaces m_dir for every test function and every data row, so each starts in an empty
// folder, and the previous folder goes with its QTemporaryDir.
class TestFolderFiles : public QObject {
    Q_OBJECT

private slots:
    void init();

    void wildcard_data();
    void wildcard();

    void listFilesInFolder_data();
    void listFilesInFolder();
    void listsInStableOrderWithoutRegardToCase();
    void listsNothingForAMissingOrRefusedFolder();
    void namesThatAreNotUtf8KeepTheirBytes();

    void fileIsUsable_data();
    void fileIsUsable();

    void filterSkipsTildeNamesAndDotFiles();
    void filterBuildsCleanPaths();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TestFolderFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
}

// The cases cover these points. Matching ignores case. "*.*" also takes a name with no dot. "*"
// may match nothing, so ".profile" fits "*.*". A doubled dot in the pattern needs two dots in the
// name.
void TestFolderFiles::wildcard_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("*.* with a dot") << u"*.*"_s << u"a.txt"_s << true;
    QTest::newRow("*.* without a dot") << u"*.*"_s << u"Makefile"_s << true;
    QTest::newRow("*.* dot-name") << u"*.*"_s << u".profile"_s << true;
    QTest::newRow("*.txt") << u"*.txt"_s << u"notes.txt"_s << true;
    QTest::newRow("*.txt upper-case name") << u"*.txt"_s << u"NOTES.TXT"_s << true;
    QTest::newRow("*.TXT lower-case name") << u"*.TXT"_s << u"notes.txt"_s << true;
    QTest::newRow("*.txt longer extension") << u"*.txt"_s << u"notes.txt2"_s << false;
    QTest::newRow("*.txt no extension") << u"*.txt"_s << u"txt"_s << false;
    QTest::newRow("*.txt two extensions") << u"*.txt"_s << u"a.b.txt"_s << true;
    QTest::newRow("*..txt ordinary name") << u"*..txt"_s << u"a.txt"_s << false;
    QTest::newRow("*..txt two dots") << u"*..txt"_s << u"a..txt"_s << true;
    QTest::newRow("? one character") << u"*.t?t"_s << u"a.tXt"_s << true;
    QTest::newRow("? not zero characters") << u"*.t?t"_s << u"a.tt"_s << false;
    QTest::newRow("*.d* prefix") << u"*.d*"_s << u"letter.docx"_s << true;
    QTest::newRow("accented letters fold") << u"*.ÉTÉ"_s << u"x.été"_s << true;
    // The name has 200 "a" characters and no "b", so the last pattern character can never match
    // and the answer is false.
    QTest::newRow("many stars stay linear") << u"*a*a*a*a*a*a*b"_s << QString(200, u'a') << false;
}

void TestFolderFiles::wildcard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(wildcardMatches(pattern, name), matches);
}

// The answer goes through extensionPattern first, so "txt", "TXT", ".txt" and "*.txt" must all
// give the same list. "*" also takes Makefile, which has no extension.
void TestFolderFiles::listFilesInFolder_data()
{
    QTest::addColumn<QString>("answer"); // as typed at the extension prompt
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("*") << u"*"_s << QStringList{u".hidden.txt"_s, u"a.txt"_s,    u"B.TXT"_s,
                                                u"c.doc"_s,       u"Makefile"_s, u"~lock.txt"_s};
    QTest::newRow("txt") << u"txt"_s << QStringList{u".hidden.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"~lock.txt"_s};
    QTest::newRow("TXT") << u"TXT"_s << QStringList{u".hidden.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"~lock.txt"_s};
    // Written as many people write an extension, it means the same.
    QTest::newRow(".txt") << u".txt"_s << QStringList{u".hidden.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"~lock.txt"_s};
    QTest::newRow("*.txt") << u"*.txt"_s << QStringList{u".hidden.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"~lock.txt"_s};
    QTest::newRow("doc") << u"doc"_s << QStringList{u"c.doc"_s};
}

void TestFolderFiles::listFilesInFolder()
{
    // Folders and things that are not regular files are never listed; hidden and "~" files are (the filter
    // drops them later).
    QFETCH(QString, answer);
    QFETCH(QStringList, expected);
    QVERIFY(makeTree(m_root, {u"a.txt"_s, u"B.TXT"_s, u"c.doc"_s, u"Makefile"_s, u".hidden.txt"_s, u"~lock.txt"_s,
                              u"folder.txt/"_s}));
    // pipe.txt and dangling.txt both match the extension, but one is a FIFO and the other a link
    // to nothing, so neither is listed. folder.txt is left out as a folder.
    QVERIFY(::mkfifo(QFile::encodeName(m_root + u"/pipe.txt"_s).constData(), 0644) == 0);
    QVERIFY(QFile::link(u"nowhere"_s, m_root + u"/dangling.txt"_s));
    QCOMPARE(filesInFolder(m_root, extensionPattern(answer)), expected);
    QCOMPARE(filesInFolder(m_root + u"/"_s, extensionPattern(answer)), expected);
}

// The order is by text, not by number, so "10" comes before "9". "A.txt" and "a.txt" are equal
// apart from case, and the upper-case name is expected first.
void TestFolderFiles::listsInStableOrderWithoutRegardToCase()
{
    QVERIFY(makeTree(m_root, {u"b.txt"_s, u"A.txt"_s, u"a.txt"_s, u"C.txt"_s, u"10.txt"_s, u"9.txt"_s}));
    const QStringList expected{u"10.txt"_s, u"9.txt"_s, u"A.txt"_s, u"a.txt"_s, u"b.txt"_s, u"C.txt"_s};
    QCOMPARE(filesInFolder(m_root, u"*.*"_s), expected);
}

// A missing path, a path to a file and a folder that RefusingLister refuses all give an empty
// list. The refused key ends in "/" while the call passes the folder without it.
void TestFolderFiles::listsNothingForAMissingOrRefusedFolder()
{
    QVERIFY(makeTree(m_root, {u"locked/a.txt"_s}));
    QCOMPARE(filesInFolder(m_root + u"/missing"_s, u"*.*"_s), QStringList{});
    QCOMPARE(filesInFolder(m_root + u"/locked/a.txt"_s, u"*.*"_s), QStringList{});
    RefusingLister lister;
    lister.refused.insert(m_root + u"/locked/"_s, {});
    QCOMPARE(filesInFolder(m_root + u"/locked"_s, u"*.*"_s, lister), QStringList{});
}

void TestFolderFiles::namesThatAreNotUtf8KeepTheirBytes()
{
    // "a\xff.txt" (Latin-1 bytes) stands beside the real "a\uFFFD.txt": both are listed, as two names, and
    // each path opens its own file.
    const QString replacementName = u"a"_s + QChar(QChar::ReplacementCharacter) + u".txt"_s;
    QVERIFY(makeTree(m_root, {replacementName, u"b.txt"_s}));
    // The name is built as raw bytes and created with POSIX open, so byte 0xFF reaches the file
    // system without passing through QString.
    const QByteArray bad = encodeFileName(m_root) + QByteArrayLiteral("/a\xff.txt");
    const int descriptor = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, "latin", 5), 5);
    ::close(descriptor);
    // In the listing, the byte 0xFF is expected as U+DCFF, which keeps this name apart from the
    // one holding U+FFFD.
    const QString badName = u"a"_s + QChar(0xDCFF) + u".txt"_s;
    const QStringList listed = filesInFolder(m_root, u"*.*"_s);
    QCOMPARE(listed, (QStringList{badName, replacementName, u"b.txt"_s}));
    QCOMPARE(filterFolderFiles(m_root, listed),
             (QStringList{m_root + u"/"_s + badName, m_root + u"/"_s + replacementName, m_root + u"/b.txt"_s}));
    InputFile file(m_root + u"/"_s + badName);
    char text[16] = {};
    // readFully returns the 5 bytes written. text was zero-filled, so QByteArray(text) stops right
    // after them.
    QCOMPARE(file.readFully(text, sizeof text), 5);
    QCOMPARE(QByteArray(text), QByteArray("latin"));
}

void TestFolderFiles::fileIsUsable_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("usable");
    QTest::newRow("file") << u"f.txt"_s << true;
    QTest::newRow("dot-file") << u".f"_s << true;
    QTest::newRow("link to a file") << u"link"_s << true;
    QTest::newRow("folder") << u"d"_s << false;
    QTest::newRow("pipe") << u"pipe"_s << false;
    QTest::newRow("dangling link") << u"dangling"_s << false;
    QTest::newRow("missing") << u"missing"_s << false;
    // An empty path is passed unchanged; joining it with m_root would name the folder instead.
    QTest::newRow("empty path") << QString() << false;
}

void TestFolderFiles::fileIsUsable()
{
    QFETCH(QString, entry);
    QFETCH(bool, usable);
    QVERIFY(makeTree(m_root, {u"f.txt"_s, u".f"_s, u"d/"_s}));
    QVERIFY(::mkfifo(QFile::encodeName(m_root + u"/pipe"_s).constData(), 0644) == 0);
    QVERIFY(QFile::link(m_root + u"/f.txt"_s, m_root + u"/link"_s));
    QVERIFY(QFile::link(u"nowhere"_s, m_root + u"/dangling"_s));
    // makeTree builds a regular file, a dot-file and a folder. The other entries are a FIFO, a
    // link to f.txt and a link to "nowhere", and each row checks one of them or a name that does
    // not exist.
    QCOMPARE(isUsableFile(entry.isEmpty() ? entry : m_root + u"/"_s + entry), usable);
}

// The filter drops names that begin with "~" or ".", but not a "~" inside a name. It keeps a link
// to a file and drops the folder d and the missing gone.txt, returning full paths.
void TestFolderFiles::filterSkipsTildeNamesAndDotFiles()
{
    QVERIFY(makeTree(m_root, {u"a.txt"_s, u"~lock.txt"_s, u".hidden.txt"_s, u"mid~dle.txt"_s, u"d/"_s}));
    QVERIFY(QFile::link(m_root + u"/a.txt"_s, m_root + u"/link.txt"_s));
    const QStringList names{u"a.txt"_s,    u"~lock.txt"_s, u".hidden.txt"_s, u"mid~dle.txt"_s,
                            u"link.txt"_s, u"d"_s,         u"gone.txt"_s};
    QCOMPARE(filterFolderFiles(m_root, names), under(m_root, {u"a.txt"_s, u"mid~dle.txt"_s, u"link.txt"_s}));
}

void TestFolderFiles::filterBuildsCleanPaths()
{
    // A folder entry that keeps its final "/" (the root's) still gives single separators.
    QVERIFY(makeTree(m_root, {u"a.txt"_s}));
    QCOMPARE(filterFolderFiles(m_root + u"/"_s, {u"a.txt"_s}), QStringList{m_root + u"/a.txt"_s});
    // A folder given with a leading "//" still gives the same single-separator path.
    QCOMPARE(filterFolderFiles(u"/"_s + m_root, {u"a.txt"_s}), QStringList{m_root + u"/a.txt"_s});
}

QTEST_GUILESS_MAIN(TestFolderFiles)
#include "tst_FolderFiles.moc"
