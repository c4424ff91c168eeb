// The folder walk: breadth-first order, every name the system allows, listing failures and the folders it
// tells as unreadable, links that loop, and the error report of a folder that vanishes while the walk yields.

#include "filelist/FolderFixtures.h"
#include "filelist/FolderTests.h"
#include "filelist/FolderWalk.h"
#include "io/PathFacts.h"
#include "kernel/PlatformError.h"
#include "support/Fakes.h"
#include "support/PermissionsBindRoot.h"
#include "text/FileNameBytes.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestFolderWalk : public QObject {
    Q_OBJECT

private slots:
    void init();

    void breadthFirstOrder();
    void yieldsOncePerFolderVisitedAndFound();
    void givenLinkIsEnteredAndGivenMissingFolderStays();

    void attributes_data();
    void attributes();

    void everyNameTheSystemAllowsIsEntered();
    void foldersNamedNotInUtf8AreEntered();

    void linkLoopsEndAndLinksAreNotEntered();
    void noFolderIsEnteredTwice();

    void listingFailures_data();
    void listingFailures();
    void unreadableFolderBesideReadableOnes_data();
    void unreadableFolderBesideReadableOnes();
    void folderVanishingDuringTheWalkIsReported();
    void pathsAtThePathLimitAreNotEntered();

private:
    QStringList walk(QStringList folders, const DirectoryLister& lister = systemDirectoryLister());
    // The folders the last walk could not read, each as "path: reason".
    QStringList m_unreadable;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    FakeServices m_fakes;
};

void TestFolderWalk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    m_fakes.errors.reports.clear();
    m_fakes.yields = 0;
    m_fakes.onYield = nullptr;
}

QStringList TestFolderWalk::walk(QStringList folders, const DirectoryLister& lister)
{
    FolderWalk walker(m_fakes.errors, m_fakes.services().yield, lister);
    walker.collectSubfolders(folders);
    m_unreadable.clear();
    for (const UnreadableFolder& folder : walker.unreadableFolders())
        m_unreadable << folder.path + u": "_s + folder.reason;
    return folders;
}

void TestFolderWalk::breadthFirstOrder()
{
    // Depth first would put a/x/deep/ before a/Y/; the platform's order would not sort "B" after "a".
    QVERIFY(makeTree(m_root, {u"top.txt"_s, u"B/b.txt"_s, u"a/a.txt"_s, u"a/x/ax.txt"_s, u"a/Y/ay.txt"_s,
                              u"B/z/bz.txt"_s, u"a/x/deep/d.txt"_s}));
    QCOMPARE(walk({m_root + u"/"_s}),
             under(m_root, {u""_s, u"a/"_s, u"B/"_s, u"a/x/"_s, u"a/Y/"_s, u"B/z/"_s, u"a/x/deep/"_s}));
    QVERIFY(m_fakes.errors.reports.isEmpty());
}

void TestFolderWalk::yieldsOncePerFolderVisitedAndFound()
{
    QVERIFY(makeTree(m_root, {u"a/x/deep/"_s, u"a/Y/"_s, u"B/z/"_s}));
    walk({m_root + u"/"_s});
    // Visited: 7 folders. Found: 6 sub-folders.
    QCOMPARE(m_fakes.yields, 7 + 6);
}

void TestFolderWalk::givenLinkIsEnteredAndGivenMissingFolderStays()
{
    // A link given is the folder the user named, so it is walked; the links met inside it are not followed.
    QVERIFY(makeTree(m_root, {u"real/sub/"_s, u"other/deep/"_s}));
    QVERIFY(QFile::link(m_root + u"/real"_s, m_root + u"/link"_s));
    QVERIFY(QFile::link(m_root + u"/other"_s, m_root + u"/real/out"_s));
    const QStringList given{m_root + u"/link/"_s, m_root + u"/missing/"_s};
    QCOMPARE(walk(given), given + QStringList{m_root + u"/link/sub/"_s});
}

void TestFolderWalk::attributes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("linkTo"); // when set, entry is a link to it
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("linkToFolder");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("file") << u"f.txt"_s << u""_s << false << false << false;
    QTest::newRow("dot-file") << u".f"_s << u""_s << false << false << true;
    QTest::newRow("folder") << u"d/"_s << u""_s << true << false << false;
    QTest::newRow("dot-folder") << u".d/"_s << u""_s << true << false << true;
    QTest::newRow("link to a folder") << u"ld"_s << u"d"_s << true << true << false;
    QTest::newRow("link to a file") << u"lf"_s << u"f.txt"_s << false << false << false;
    QTest::newRow("dot-link to a file") << u".lf"_s << u"f.txt"_s << false << false << true;
    QTest::newRow("dangling link") << u"gone"_s << u"nowhere"_s << false << false << false;
}

void TestFolderWalk::attributes()
{
    QFETCH(QString, entry);
    QFETCH(QString, linkTo);
    QFETCH(bool, folder);
    QFETCH(bool, linkToFolder);
    QFETCH(bool, hidden);
    QVERIFY(makeTree(m_root, {u"f.txt"_s, u"d/"_s}));
    if (linkTo.isEmpty())
        QVERIFY(makeTree(m_root, {entry}));
    else
        QVERIFY(QFile::link(m_root + u"/"_s + linkTo, m_root + u"/"_s + entry));
    const PathFacts facts = examinePath(m_root + u"/"_s + entry);
    QCOMPARE(facts.isFolder, folder);
    QCOMPARE(facts.isLinkToFolder, linkToFolder);
    QCOMPARE(isHiddenName(m_root + u"/"_s + entry), hidden);
    QCOMPARE(isExistingFolder(m_root + u"/"_s + entry), folder);
    QVERIFY_THROWS_EXCEPTION(PlatformError, examinePath(m_root + u"/nothing"_s));
    QVERIFY(!isExistingFolder(m_root + u"/nothing"_s));
    QVERIFY(!isExistingFolder(QString()));
}

void TestFolderWalk::everyNameTheSystemAllowsIsEntered()
{
    // Names another system forbids are valid here, and hold files like any other.
    const QStringList names{u"why?"_s,       u"tab\there"_s,       u"new\nline"_s, u"C1 \u0085"_s,
                            u"DEL \u007f"_s, u"replaced \uFFFD"_s, u"~tilde"_s};
    QStringList tree;
    for (const QString& name : names)
        tree << name + u"/inner/"_s;
    QVERIFY(makeTree(m_root, tree));
    const QStringList folders = walk({m_root + u"/"_s});
    QCOMPARE(folders.size(), 1 + 2 * names.size());
    for (const QString& name : names) {
        QVERIFY2(folders.contains(m_root + u"/"_s + name + u"/"_s), qPrintable(name));
        QVERIFY2(folders.contains(m_root + u"/"_s + name + u"/inner/"_s), qPrintable(name));
    }
}

void TestFolderWalk::foldersNamedNotInUtf8AreEntered()
{
    // A name that is not UTF-8 keeps its bytes: the folder is entered, and so is the one inside it. (Qt
    // cannot remove them, so the test does.)
    QVERIFY(makeTree(m_root, {u"ok/"_s}));
    const QByteArray bad = encodeFileName(m_root) + QByteArrayLiteral("/bad\xff");
    const QByteArray inner = bad + QByteArrayLiteral("/inner");
    QVERIFY(::mkdir(bad.constData(), 0755) == 0);
    QVERIFY(::mkdir(inner.constData(), 0755) == 0);
    const QStringList folders = walk({m_root + u"/"_s});
    ::rmdir(inner.constData());
    ::rmdir(bad.constData());
    const QString badName = u"bad"_s + QChar(0xDCFF);
    QCOMPARE(folders, under(m_root, {u""_s, badName + u"/"_s, u"ok/"_s, badName + u"/inner/"_s}));
}

void TestFolderWalk::linkLoopsEndAndLinksAreNotEntered()
{
    QVERIFY(makeTree(m_root, {u"a/b/"_s}));
    QVERIFY(QFile::link(m_root, m_root + u"/a/b/up"_s));         // a loop back to the top
    QVERIFY(QFile::link(m_root + u"/a"_s, m_root + u"/side"_s)); // a second way into a/
    QVERIFY(QFile::link(u"self"_s, m_root + u"/self"_s));        // a link to itself
    QCOMPARE(walk({m_root + u"/"_s}), under(m_root, {u""_s, u"a/"_s, u"a/b/"_s}));
    QVERIFY(m_fakes.errors.reports.isEmpty());
}

void TestFolderWalk::noFolderIsEnteredTwice()
{
    // The same folder spelt twice: its sub-folders are listed once. (A bind mount of an ancestor is the
    // same case reached through the tree.)
    QVERIFY(makeTree(m_root, {u"a/"_s}));
    QCOMPARE(walk({m_root + u"/"_s, m_root + u"/a/../"_s}), under(m_root, {u""_s, u"a/../"_s, u"a/"_s}));
}

void TestFolderWalk::listingFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("unreadable"); // how B is told, or empty: a folder that is gone is no gap
    // The names read before the failure stay among the found sub-folders.
    QTest::newRow("access denied") << int(ListingFailure::AccessDenied)
                                   << QStringList{u""_s, u"a/"_s, u"c/"_s, u"z/"_s, u"a/x/"_s, u"B/found/"_s}
                                   << u"B: Permission denied"_s;
    QTest::newRow("not found") << int(ListingFailure::PathNotFound)
                               << QStringList{u""_s, u"a/"_s, u"c/"_s, u"z/"_s, u"a/x/"_s, u"B/found/"_s} << QString();
    QTest::newRow("other failure keeps the folder")
        << int(ListingFailure::Other)
        << QStringList{u""_s, u"a/"_s, u"B/"_s, u"c/"_s, u"z/"_s, u"a/x/"_s, u"B/found/"_s}
        << u"B: Input/output error"_s;
}

void TestFolderWalk::listingFailures()
{
    // B's listing fails after "found" was read; the rest of the tree goes on.
    QFETCH(int, failure);
    QFETCH(QStringList, expected);
    QFETCH(QString, unreadable);
    QVERIFY(makeTree(m_root, {u"a/x/"_s, u"B/found/"_s, u"B/hidden/"_s, u"c/"_s, u"z/"_s}));
    RefusingLister lister;
    lister.refused.insert(m_root + u"/B/"_s, {ListingFailure(failure), {u"found"_s}});
    QCOMPARE(walk({m_root + u"/"_s}, lister), under(m_root, expected));
    QCOMPARE(m_unreadable, unreadable.isEmpty() ? QStringList() : under(m_root, {unreadable}));
    QVERIFY(m_fakes.errors.reports.isEmpty());
}

void TestFolderWalk::unreadableFolderBesideReadableOnes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("neither read nor searched") << 0;
    // Its names can be listed, but not one of them opened or entered.
    QTest::newRow("read but not searched") << 0444;
}

void TestFolderWalk::unreadableFolderBesideReadableOnes()
{
    QFETCH(int, mode);
    QVERIFY(makeTree(m_root, {u"a/x/"_s, u"locked/inner/"_s, u"z/"_s}));
    const QByteArray locked = QFile::encodeName(m_root + u"/locked"_s);
    QVERIFY(::chmod(locked.constData(), static_cast<mode_t>(mode)) == 0);
    QStringList folders;
    bool bound = false;
    {
        const PermissionsBindRoot unreadable;
        bound = unreadable.works();
        if (bound)
            folders = walk({m_root + u"/"_s});
    }
    QVERIFY(::chmod(locked.constData(), 0755) == 0);
    QVERIFY2(bound, "This process cannot give up its right to read every folder");
    QCOMPARE(folders, under(m_root, {u""_s, u"a/"_s, u"z/"_s, u"a/x/"_s}));
    QCOMPARE(m_unreadable, under(m_root, {u"locked: Permission denied"_s}));
    QVERIFY(m_fakes.errors.reports.isEmpty());
}

void TestFolderWalk::folderVanishingDuringTheWalkIsReported()
{
    // Yields: the top visited (1), B and c found (2, 3), B visited (4): B goes just before its attributes
    // are read. The failure is reported under the walk's location; its listing then fails and drops it.
    QVERIFY(makeTree(m_root, {u"B/inner/"_s, u"c/c.txt"_s}));
    m_fakes.onYield = [this] {
        if (m_fakes.yields == 4)
            QDir(m_root + u"/B"_s).removeRecursively();
    };
    QCOMPARE(walk({m_root + u"/"_s}), under(m_root, {u""_s, u"c/"_s}));
    QCOMPARE(m_fakes.errors.reports.size(), 1);
    QCOMPARE(m_fakes.errors.reports[0].location, u"in Brisbow2021/08/31.AddFolder.GetSubDirectories2016 "_s);
    QCOMPARE(m_fakes.errors.reports[0].line, 100);
    QVERIFY(m_fakes.errors.reports[0].description.contains(m_root + u"/B/"_s));
}

void TestFolderWalk::pathsAtThePathLimitAreNotEntered()
{
    // A chain of folders as deep as paths allow: the walk ends, and no listed folder is too long to open.
    const QString name(200, QLatin1Char('d'));
    QString path = m_root;
    int depth = 0;
    while (encodedLength(path + u"/"_s + name) < pathLimitBytes() &&
           ::mkdir(QFile::encodeName(path + u"/"_s + name), 0755) == 0) {
        path += u"/"_s + name;
        ++depth;
    }
    QVERIFY(depth > 10);
    const QStringList folders = walk({m_root + u"/"_s});
    QCOMPARE(folders.size(), depth + 1);
    for (const QString& folder : folders)
        QVERIFY(encodedLength(folder) < pathLimitBytes());
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_FolderWalk.moc"
