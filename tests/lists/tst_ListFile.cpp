// The list-file line rules: which rows a file's bytes give, and how a file that cannot be read fails.

#include "kernel/PlatformError.h"
#include "lists/ListFile.h"
#include "support/PermissionsBindRoot.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Any exception from readListFileLines is not caught here and reaches the caller, which the FIFO
// and unreadable-file tests rely on; the rows come back in the order the callback received them.
QStringList readRows(const QString& path)
{
    QStringList rows;
    readListFileLines(path, [&rows](const QString& line) { rows << line; });
    return rows;
}
} // namespace

// Every slot writes its fixtures into the one temporary folder held by this object, so files from
// earlier data rows stay until the test object goes.
class TestListFile : public QObject {
    Q_OBJECT

private slots:
    void lineRules_data();
    void lineRules();
    void blockBoundaries_data();
    void blockBoundaries();
    void failures_data();
    void failures();
    void nulByteKeepsEarlierRows();
    void fifoFailsWithoutWaiting();
    void unreadableFileFails();

private:
    QString write(const QByteArray& bytes);
    QTemporaryDir m_dir;
    // Pre-incremented in write(), so the first fixture is list1.txt and no two data rows ever
    // share a file.
    int m_files = 0;
};

QString TestListFile::write(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("list%1.txt").arg(++m_files));
    QFile file(path);
    // A short or failed write stops the whole run, since a partial fixture would test other bytes
    // than the data row names.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestListFile::lineRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    // An empty string stands for an empty row, which is not the same as no row at all.
    const QString empty;
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line, no terminator") << QByteArray("a") << QStringList{QStringLiteral("a")};
    QTest::newRow("CR LF with empty line")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    // A terminator ends a row and never starts one: "a\n\nb\n" holds three terminators and gives
    // three rows, not a fourth empty one.
    QTest::newRow("lone LF, final LF gives no row")
        << QByteArray("a\n\nb\n") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    QTest::newRow("one line, final LF") << QByteArray("/home/user/1.txt\n")
                                        << QStringList{QStringLiteral("/home/user/1.txt")};
    QTest::newRow("blank lines in the middle, LF")
        << QByteArray("a\n\n\nb\n") << QStringList{QStringLiteral("a"), empty, empty, QStringLiteral("b")};
    QTest::newRow("lone CR, final CR gives none")
        << QByteArray("a\r\rb\r") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    QTest::newRow("CR LF without final terminator")
        << QByteArray("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // LF and CR LF may be mixed in one file and each ends a row.
    QTest::newRow("LF inside a CR LF line")
        << QByteArray("a\nb\r\nc") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The LF ends "a", then CR LF counts as one terminator ending an empty row, so two rows and
    // not three.
    QTest::newRow("LF before final CR LF") << QByteArray("a\n\r\n") << QStringList{QStringLiteral("a"), empty};
    // LF followed by CR is not a pair: each ends a row, so an empty row lies between "a" and "b".
    QTest::newRow("LF CR is two terminators")
        << QByteArray("a\n\rb") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    // The first CR ends "a" on its own, and the CR LF after it ends an empty row.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList{empty};
    QTest::newRow("only LF") << QByteArray("\n") << QStringList{empty};
    QTest::newRow("two final LF: one empty line") << QByteArray("a\n\n") << QStringList{QStringLiteral("a"), empty};
    // Nothing is trimmed: leading blanks, inner blanks and a trailing tab all stay in the row.
    QTest::newRow("blanks kept") << QByteArray("  /tmp/a b.txt \t\r\n \r\n")
                                 << QStringList{QStringLiteral("  /tmp/a b.txt \t"), QStringLiteral(" ")};
    QTest::newRow("no comments or headers")
        << QByteArray("# x\r\n; y") << QStringList{QStringLiteral("# x"), QStringLiteral("; y")};
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\n") << QStringList{QString::fromUtf8("caf\xc3\xa9")};
    // Bytes that are not valid UTF-8 are expected to read as 0xE9 to U+00E9 and 0x80 to U+20AC.
    QTest::newRow("Latin-1 byte survives")
        << QByteArray("caf\xe9\r\n\x80") << QStringList{QStringLiteral("caf") + QChar(0xE9), QString(QChar(0x20AC))};
    // A byte-order mark picks the decoding and is no part of the first row.
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf/home/user/1.txt\n/home/user/caf\xc3\xa9\n")
                                << QStringList{QStringLiteral("/home/user/1.txt"),
                                               QStringLiteral("/home/user/caf") + QChar(0xE9)};
    // The length is given because the literal holds NUL bytes, where a plain C-string constructor
    // would stop; 2 mark bytes plus 10 text bytes make 12, and the UTF-16 CR LF is one terminator.
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xff\xfe"
                                                  "a\0\r\0\n\0\xe9\0\n\0",
                                                  12)
                                    << QStringList{QStringLiteral("a"), QString(QChar(0xE9))};
    // The eight bytes are the two-byte mark and three UTF-16 BE code units: "a", LF, "b".
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xfe\xff\0a\0\n\0b", 8)
                                    << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // This mark begins with the same two bytes as the UTF-16 LE one; the single row "a" shows the
    // four-byte form must be recognised first.
    QTest::newRow("UTF-32 LE mark") << QByteArray("\xff\xfe\0\0a\0\0\0\n\0\0\0", 12)
                                    << QStringList{QStringLiteral("a")};
    // A mark with nothing after it gives no rows, just as an empty file does.
    QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf") << QStringList();
    // The literal is split so that "b" is not read as part of the \xbf hex escape; a mark after
    // the start is kept as U+FEFF in its row.
    QTest::newRow("mark only at the start")
        << QByteArray("a\n\xef\xbb\xbf"
                      "b")
        << QStringList{QStringLiteral("a"), QString(QChar(0xFEFF)) + QLatin1Char('b')};
}

void TestListFile::lineRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(readRows(write(bytes)), rows);
}

// The file is read in blocks of 64 KiB; a terminator or a character cut by a block end must read the same.
void TestListFile::blockBoundaries_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QStringList>("tailRows");

    QTest::newRow("CR LF split") << QByteArray("\r\nb") << QStringList{QStringLiteral("b")};
    QTest::newRow("CR then CR") << QByteArray("\r\rb") << QStringList{QString(), QStringLiteral("b")};
    QTest::newRow("CR at the very end") << QByteArray("\r") << QStringList();
    QTest::newRow("LF at the very end") << QByteArray("\n") << QStringList();
    QTest::newRow("LF then LF") << QByteArray("\n\nb") << QStringList{QString(), QStringLiteral("b")};
    QTest::newRow("UTF-8 sequence split") << QByteArray("\xc3\xa9\r\n") << QStringList();
}

void TestListFile::blockBoundaries()
{
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, tailRows);
    // One less than this many 'x' bytes puts the tail's first byte at the last place of the first
    // block.
    const qsizetype block = 64 * 1024;
    // The first row fills the first block up to its last byte, so tail[0] is the last byte of the block
    // and tail[1] the first of the next.
    const QByteArray first(block - 1, 'x');
    const QStringList rows = readRows(write(first + tail));
    QStringList expected{QString::fromLatin1(first)};
    // In the UTF-8 case the split é belongs to the first row, and its CR LF then ends that row
    // with nothing after it.
    if (tail.startsWith("\xc3"))
        expected = QStringList{QString::fromLatin1(first) + QChar(0xE9)};
    expected += tailRows;
    QCOMPARE(rows, expected);
}

void TestListFile::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");
    // "{dir}" is the test's own folder, in which nothing of that name is made.
    QTest::newRow("missing") << QStringLiteral("{dir}/missing/list.txt")
                             << QStringLiteral("Cannot open the list file {dir}/missing/list.txt: "
                                               "No such file or directory");
    QTest::newRow("folder") << QStringLiteral("/tmp") << QStringLiteral("/tmp is a folder, not a list file");
    // A device such as /dev/zero never ends, so it must be turned away by its type rather than
    // read.
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("/dev/zero is not a regular file");
}

void TestListFile::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, description);
    // The placeholder is replaced in both the path and the expected message, so the text compares
    // against the real temporary folder.
    path.replace(QStringLiteral("{dir}"), m_dir.path());
    description.replace(QStringLiteral("{dir}"), m_dir.path());
    // Counts callback calls; it must stay zero, because each failing path fails before giving any
    // row.
    int rows = 0;
    try {
        readListFileLines(path, [&rows](const QString&) { ++rows; });
        QFAIL("no failure");
    } catch (const PlatformError& error) {
        QCOMPARE(error.description(), description);
    }
    QCOMPARE(rows, 0);
}

// A binary file (or UTF-16 text, read byte by byte) fails at its first NUL; the rows before it are given.
void TestListFile::nulByteKeepsEarlierRows()
{
    const QString path = write(QByteArray("a\r\nb\r\nc", 7) + QByteArray(1, '\0') + QByteArray("d\r\ne\r\n"));
    QStringList rows;
    try {
        readListFileLines(path, [&rows](const QString& line) { rows << line; });
        QFAIL("no failure");
    } catch (const PlatformError& error) {
        QCOMPARE(error.description(),
                 QStringLiteral("The list file %1 holds a NUL byte in line 3: it is not a text file").arg(path));
    }
    // The braced list is wrapped in parentheses because its comma would otherwise split the
    // macro's arguments.
    QCOMPARE(rows, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestListFile::fifoFailsWithoutWaiting()
{
    const QString path = m_dir.filePath(QStringLiteral("pipe"));
    // No writer ever opens this FIFO; a plain blocking open for reading would wait for one, so the
    // read must fail at once instead of hanging the test.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QVERIFY_THROWS_EXCEPTION(PlatformError, readRows(path));
}

void TestListFile::unreadableFileFails()
{
    const QString path = write("a\r\n");
    // Only the owner's write bit is left, so no read permission remains on the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const PermissionsBindRoot unreadable;
    // Checking works() first makes the test fail instead of proving nothing when the unreadable
    // setup did not take hold.
    QVERIFY(unreadable.works());
    QVERIFY_THROWS_EXCEPTION(PlatformError, readRows(path));
}

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_ListFile.moc"
