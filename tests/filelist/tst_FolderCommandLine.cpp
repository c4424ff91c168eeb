// Folders given to "quarrow extract": walked as "Add All Files In Folder" walks them, with --ext as the
// typed extension, files and folders taken in the order given.

#include "cli/ExtractArguments.h"
#include "filelist/FolderFixtures.h"
#include "support/QuarrowProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// m_dir is filled once in initTestCase and shared by every row of extensionOption and folders.
// binaryFilesFoundByTheReader builds its own folder, so its files never enter this tree.
class TestFolderCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void extensionOption_data();
    void extensionOption();
    void folders_data();
    void folders();
    void binaryFilesFoundByTheReader_data();
    void binaryFilesFoundByTheReader();

private:
    QTemporaryDir m_dir;
};

void TestFolderCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(makeTree(m_dir.path(), {u"tree/top.txt"_s, u"tree/b/b.TXT"_s, u"tree/a/a.log"_s, u"tree/a/deep/d.txt"_s,
                                    u"tree/~lock.txt"_s, u"tree/.hidden.txt"_s, u"loose.log"_s}));
    // A NUL byte makes a file binary, unless a byte-order mark says the text is UTF-16 or UTF-32.
    const auto writeBytes = [this](const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The length 2 is given explicitly because a QByteArray built from a bare char pointer would
    // stop at the NUL and keep only "x".
    QVERIFY(writeBytes(u"tree/a/bin.dat"_s, QByteArray("x\0", 2)));
    // The bytes FF FE are the UTF-16 little-endian byte-order mark, followed by "x" in UTF-16. The
    // NUL is therefore part of text, and the file still matches "x".
    QVERIFY(writeBytes(u"tree/a/wide.txt"_s, QByteArray("\xFF\xFEx\0", 4)));
}

// --ext may stand before or after -e and the folder, either as a separate value or after "=".
// Repeated uses add up in the order given.
void TestFolderCommandLine::extensionOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("extensions");
    QTest::newRow("default") << QStringList{u"-e"_s, u"x"_s, u"dir"_s} << QStringList();
    QTest::newRow("--ext txt") << QStringList{u"--ext"_s, u"txt"_s, u"-e"_s, u"x"_s, u"dir"_s} << QStringList{u"txt"_s};
    QTest::newRow("--ext=log") << QStringList{u"-e"_s, u"x"_s, u"dir"_s, u"--ext=log"_s} << QStringList{u"log"_s};
    QTest::newRow("--ext repeated") << QStringList{u"--ext=log"_s, u"-e"_s, u"x"_s, u"dir"_s, u"--ext"_s, u"txt"_s}
                                    << QStringList{u"log"_s, u"txt"_s};
}

void TestFolderCommandLine::extensionOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, extensions);
    const ParsedExtractArguments parsed = parseExtractArguments(arguments);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.arguments.extensions, extensions);
    // Of the three arguments, only "dir" counts as an input; "x" belongs to -e.
    QCOMPARE(parsed.arguments.inputs.size(), 1);
    // --ext as the last argument has nothing after it, so parsing reports an error instead of
    // taking a value.
    QCOMPARE(parseExtractArguments({u"-e"_s, u"x"_s, u"dir"_s, u"--ext"_s}).error, u"option --ext needs a value"_s);
}

void TestFolderCommandLine::folders_data()
{
    // Each file holds "x"; with --with-filename every input file gives one row "path:x". A name beginning
    // with "~" is searched here, as by other search tools; only the window leaves such files out.
    QTest::addColumn<QStringList>("arguments"); // "{dir}" stands for the fixture folder
    QTest::addColumn<QStringList>("files");     // the rows' paths, relative to the fixture folder
    // Breadth-first: the two files directly in tree come first, then the files of a, then b, then
    // a/deep. .hidden.txt is left out and bin.dat is skipped as binary. "~lock.txt" comes after
    // "top.txt" because "~" sorts after letters.
    QTest::newRow("every file, breadth-first")
        << QStringList{u"{dir}/tree"_s}
        << QStringList{u"tree/top.txt"_s,    u"tree/~lock.txt"_s, u"tree/a/a.log"_s,
                       u"tree/a/wide.txt"_s, u"tree/b/b.TXT"_s,   u"tree/a/deep/d.txt"_s};
    // b.TXT is kept because the extension is compared without regard to case.
    QTest::newRow("--ext txt") << QStringList{u"--ext"_s, u"txt"_s, u"{dir}/tree"_s}
                               << QStringList{u"tree/top.txt"_s, u"tree/~lock.txt"_s, u"tree/a/wide.txt"_s,
                                              u"tree/b/b.TXT"_s, u"tree/a/deep/d.txt"_s};
    // top.txt is named directly, so --ext does not filter it. The tree then gives only a.log, and
    // loose.log is taken last, in its place on the command line.
    QTest::newRow("files and folders in the order given")
        << QStringList{u"--ext=log"_s, u"{dir}/tree/top.txt"_s, u"{dir}/tree"_s, u"{dir}/loose.log"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/a/a.log"_s, u"loose.log"_s};
    // The two extensions combine. "TXT" matches "txt", so the rows equal those of the run without
    // --ext.
    QTest::newRow("--ext repeated") << QStringList{u"--ext=log"_s, u"--ext"_s, u"TXT"_s, u"{dir}/tree"_s}
                                    << QStringList{u"tree/top.txt"_s,    u"tree/~lock.txt"_s, u"tree/a/a.log"_s,
                                                   u"tree/a/wide.txt"_s, u"tree/b/b.TXT"_s,   u"tree/a/deep/d.txt"_s};
    QTest::newRow("binary files left out, a UTF-16 file kept")
        << QStringList{u"{dir}/tree/a"_s}
        << QStringList{u"tree/a/a.log"_s, u"tree/a/wide.txt"_s, u"tree/a/deep/d.txt"_s};
    QTest::newRow("--binary") << QStringList{u"--binary"_s, u"{dir}/tree/a"_s}
                              << QStringList{u"tree/a/a.log"_s, u"tree/a/bin.dat"_s, u"tree/a/wide.txt"_s,
                                             u"tree/a/deep/d.txt"_s};
    // A binary file named on the command line is searched, unlike the same file found while
    // walking a folder.
    QTest::newRow("a binary file named is searched")
        << QStringList{u"{dir}/tree/a/bin.dat"_s} << QStringList{u"tree/a/bin.dat"_s};
    // The glob is case-sensitive, so b.TXT fails "*.txt".
    QTest::newRow("-g on the name, case-sensitive")
        << QStringList{u"-g"_s, u"*.txt"_s, u"{dir}/tree"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/~lock.txt"_s, u"tree/a/wide.txt"_s, u"tree/a/deep/d.txt"_s};
    // bin.dat passes "!*.txt" but is still skipped as binary.
    QTest::newRow("-g ! excludes") << QStringList{u"-g"_s, u"!*.txt"_s, u"{dir}/tree"_s}
                                   << QStringList{u"tree/a/a.log"_s, u"tree/b/b.TXT"_s};
    // The glob is matched against the path below the walked folder. "**" covers zero folders for
    // a/wide.txt and one for a/deep/d.txt, while top.txt fails the "a/" prefix.
    QTest::newRow("-g with a / on the path below the folder, ** any folders")
        << QStringList{u"--glob=a/**/*.txt"_s, u"{dir}/tree"_s}
        << QStringList{u"tree/a/wide.txt"_s, u"tree/a/deep/d.txt"_s};
    QTest::newRow("-g ! on a folder leaves out all below")
        << QStringList{u"-g"_s, u"!deep"_s, u"{dir}/tree"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/~lock.txt"_s, u"tree/a/a.log"_s, u"tree/a/wide.txt"_s,
                       u"tree/b/b.TXT"_s};
    // "[tdw]*.{txt,log}" takes top.txt, wide.txt and d.txt, while a.log and ~lock.txt fail its
    // first character. The later "!d.*" then drops d.txt.
    QTest::newRow("-g the last glob decides, [...] and {a,b}")
        << QStringList{u"-g"_s, u"[tdw]*.{txt,log}"_s, u"-g"_s, u"!d.*"_s, u"{dir}/tree"_s}
        << QStringList{u"tree/top.txt"_s, u"tree/a/wide.txt"_s};
    // "!top.*" removes top.txt and --ext txt removes a.log. A file must pass both to be kept.
    QTest::newRow("-g and --ext both apply")
        << QStringList{u"-g"_s, u"!top.*"_s, u"--ext"_s, u"txt"_s, u"{dir}/tree"_s}
        << QStringList{u"tree/~lock.txt"_s, u"tree/a/wide.txt"_s, u"tree/b/b.TXT"_s, u"tree/a/deep/d.txt"_s};
    // The final "/" on the folder does not double the separator in the printed paths.
    QTest::newRow("a folder's final separator")
        << QStringList{u"--ext=log"_s, u"{dir}/tree/"_s} << QStringList{u"tree/a/a.log"_s};
}

void TestFolderCommandLine::folders()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    // --with-filename puts the path before each row. --keep-duplicates is passed on every run, and
    // -e gives the pattern "x" that each fixture file holds.
    QStringList command{u"extract"_s, u"--with-filename"_s, u"--keep-duplicates"_s, u"-e"_s, u"x"_s};
    for (const QString& argument : arguments)
        command << QString(argument).replace(u"{dir}"_s, m_dir.path());
    const ProcessOutcome outcome = runQuarrow(command, m_dir.path(), m_dir.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QString expected;
    // The expected output is one "full path:x" line per listed file, in the listed order.
    for (const QString& file : files)
        expected += m_dir.path() + u"/"_s + file + u":x\n"_s;
    QCOMPARE(QString::fromUtf8(outcome.out), expected);
}

void TestFolderCommandLine::binaryFilesFoundByTheReader_data()
{
    // The reader tells a binary file by its first block; the file is still left out as if it had never been
    // listed: no row, not even for a query that matches the empty text, and no failure.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // text.txt holds "y", yet its row shows nothing after the colon. This shows that extract
    // prints the text that matched "^", which is empty, rather than the line.
    QTest::newRow("a query matching the empty text finds nothing in a binary file")
        << QStringList{u"--keep-duplicates"_s, u"--with-filename"_s, u"-e"_s, u"^"_s, u"{dir}/mixed"_s} << 0
        << u"{dir}/mixed/text.txt:\n"_s << QString();
    // As grep and ripgrep say it: nothing found, with no message.
    QTest::newRow("only binary files: nothing found")
        << QStringList{u"-e"_s, u"x"_s, u"{dir}/binary"_s} << 1 << QString() << QString();
    // Both files hold an "x", yet a single "x" row is expected; this run passes no
    // --keep-duplicates.
    QTest::newRow("only binary files, --binary: searched")
        << QStringList{u"--binary"_s, u"-e"_s, u"x"_s, u"{dir}/binary"_s} << 0 << u"x\n"_s << QString();
}

void TestFolderCommandLine::binaryFilesFoundByTheReader()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto writeBytes = [&dir](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(QDir(dir.path()).mkpath(u"mixed"_s) && QDir(dir.path()).mkpath(u"binary"_s));
    QVERIFY(writeBytes(u"mixed/a.bin"_s, QByteArray("x\0", 2)));
    QVERIFY(writeBytes(u"mixed/text.txt"_s, QByteArray("y")));
    QVERIFY(writeBytes(u"binary/a.bin"_s, QByteArray("x\0", 2)));
    // b.bin begins with the NUL, so the first byte alone already marks it as binary.
    QVERIFY(writeBytes(u"binary/b.bin"_s, QByteArray("\0x", 2)));
    QStringList command{u"extract"_s};
    for (const QString& argument : arguments)
        command << QString(argument).replace(u"{dir}"_s, dir.path());
    const ProcessOutcome outcome = runQuarrow(command, dir.path(), dir.path());
    QCOMPARE(QString::fromUtf8(outcome.err), err);
    QCOMPARE(outcome.status, status);
    // The expected output names the per-row folder, so "{dir}" is replaced there too.
    QCOMPARE(QString::fromUtf8(outcome.out), QString(out).replace(u"{dir}"_s, dir.path()));
}

QTEST_GUILESS_MAIN(TestFolderCommandLine)
#include "tst_FolderCommandLine.moc"
