// "quarrow extract --save/--xlsx" against outputs that are not plain new files: runs that fail before they
// start, devices, FIFOs with and without a reader, sockets, symbolic links and their loops, writes that fail
// part-way, left-over part files and empty names; names that are not UTF-8, files the user may not write,
// hard links, one file named by both options, and the part file of a save the window's closing cut short.
// Each case checks the exit status, the message, and that every file that was there before is exactly as it
// was (or, where the run may write, what it holds now).

#include "io/OutputFile.h"
#include "support/QuarrowProcess.h"
#include "support/WorkbookReading.h"
#include "text/FileNameBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QByteArray kEarlier("earlier results, which must survive\n");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot be read>");
}

// The type of what is at path, links not followed: "file", "link", "fifo", "socket", "device", "folder",
// "none".
QString kindAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("socket");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("device");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file");
}

// Hidden files the program may have left in the folder.
QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".quarrow*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A process id that belonged to a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList{});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}
} // namespace

class TestHostileOutputs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outputsThatAreRefusedOrKept_data();
    void outputsThatAreRefusedOrKept();
    void aFifoWithAReaderIsWrittenInPlace();
    void aSymbolicLinkIsFollowedAndKept_data();
    void aSymbolicLinkIsFollowedAndKept();
    void stalePartFilesOfEndedRunsAreRemoved();
    void outputsKeepNoRowsInMemory();
    void aHugeQueryIsShownCutWithItsLength();
    void aSaveCutShortByTheWindowClosingLeavesNoPartFile();
    void onlyTheNamedFileTheUserMayWriteIsReplaced_data();
    void onlyTheNamedFileTheUserMayWriteIsReplaced();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

// Qt cannot remove a name that is not UTF-8, nor a folder left without permissions: the shell does.
void TestHostileOutputs::cleanup()
{
    runShell(u"chmod -R u+rwX . && find . -mindepth 1 -delete"_s, m_dir->path());
}

void TestHostileOutputs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Enough rows that a write limited to 4 KiB fails part-way.
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "word" + QByteArray::number(i) + ' ';
    writeFile(path(QStringLiteral("in.txt")), text);
}

void TestHostileOutputs::outputsThatAreRefusedOrKept_data()
{
    QTest::addColumn<QString>("setup"); // what stands at the target before the run
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target"); // the output named, relative to the fixture folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");  // the whole standard error
    QTest::addColumn<int>("fileSizeKiB"); // > 0: writes are limited to this size

    const QByteArray refusedFifo = "quarrow: Cannot write out: it is a pipe (FIFO), not a file\n";
    QTest::newRow("--xlsx to a FIFO") << "fifo" << strings({"--xlsx", "out"}) << "out" << 2 << refusedFifo << 0;
    QTest::newRow("--xlsx to a socket") << "socket" << strings({"--xlsx", "out"}) << "out" << 2
                                        << QByteArray("quarrow: Cannot write out: it is a socket, not a file\n") << 0;
    QTest::newRow("--xlsx to a folder") << "folder" << strings({"--xlsx", "out"}) << "out" << 2
                                        << QByteArray("quarrow: Cannot write out: it is a folder\n") << 0;
    QTest::newRow("--save to a folder") << "folder" << strings({"--save", "out"}) << "out" << 2
                                        << QByteArray("quarrow: Cannot write out: it is a folder\n") << 0;
    QTest::newRow("--save to a socket") << "socket" << strings({"--save", "out"}) << "out" << 2
                                        << QByteArray("quarrow: Cannot write out: it is a socket, not a file\n") << 0;
    QTest::newRow("--save to a FIFO nobody reads")
        << "fifo" << strings({"--save", "out"}) << "out" << 2
        << QByteArray("quarrow: Cannot write out: no program is reading from this pipe (FIFO)\n") << 0;
    QTest::newRow("--xlsx to a link loop")
        << "loop" << strings({"--xlsx", "out"}) << "out" << 2
        << QByteArray("quarrow: Cannot write out: Too many levels of symbolic links\n") << 0;
    QTest::newRow("--save to a link loop")
        << "loop" << strings({"--save", "out"}) << "out" << 2
        << QByteArray("quarrow: Cannot write out: Too many levels of symbolic links\n") << 0;
    QTest::newRow("--save '' refused like --xlsx ''")
        << "file" << strings({"--save", ""}) << "out" << 2
        << QByteArray("quarrow: option --save needs a file name, not an empty text\n"
                      "Try 'quarrow --help' for more.\n")
        << 0;
    QTest::newRow("--xlsx '' refused like --save ''")
        << "file" << strings({"--xlsx=", "--save", "out"}) << "out" << 2
        << QByteArray("quarrow: option --xlsx needs a file name, not an empty text\n"
                      "Try 'quarrow --help' for more.\n")
        << 0;
    // A run refused before it starts (a query the engine rejects) never touches its outputs.
    const QByteArray rejected = "quarrow: Syntax error in regular expression at position 1: missing closing "
                                "parenthesis; query: (\n";
    QTest::newRow("--save of a refused run keeps the earlier file")
        << "file" << strings({"--save", "out", "-e", "("}) << "out" << 2 << rejected << 0;
    QTest::newRow("--xlsx of a refused run keeps the earlier file")
        << "file" << strings({"--xlsx", "out", "-e", "("}) << "out" << 2 << rejected << 0;
    QTest::newRow("--save that fails part-way keeps the earlier file")
        << "file" << strings({"--save", "out"}) << "out" << 2
        << QByteArray("quarrow: Cannot write out: File too large\n") << 4;
    QTest::newRow("--xlsx that fails part-way keeps the earlier file")
        << "file" << strings({"--xlsx", "out"}) << "out" << 2
        << QByteArray("quarrow: Cannot write the workbook out: File too large\n") << 4;
    QTest::newRow("--save to a full disk")
        << "" << strings({"--save", "/dev/full"}) << "" << 2
        << QByteArray("quarrow: Cannot write /dev/full: No space left on device\n") << 0;
    QTest::newRow("--xlsx to a device") << "" << strings({"--xlsx", "/dev/null"}) << "" << 2
                                        << QByteArray("quarrow: Cannot write /dev/null: it is a device, not a file\n")
                                        << 0;
}

void TestHostileOutputs::outputsThatAreRefusedOrKept()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(int, fileSizeKiB);

    const QString at = path(target);
    const QByteArray encoded = QFile::encodeName(at);
    int socketFd = -1;
    if (setup == QLatin1String("file")) {
        writeFile(at, kEarlier);
    } else if (setup == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(at));
    } else if (setup == QLatin1String("loop")) {
        QCOMPARE(::symlink("out", encoded.constData()), 0);
    } else if (setup == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(static_cast<size_t>(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    const QString kindBefore = target.isEmpty() ? QString() : kindAt(at);

    const QStringList all = strings({"extract", "--keep-duplicates", "-e", "\\w+"}) + arguments + strings({"in.txt"});
    QElapsedTimer clock;
    clock.start();
    const ProcessOutcome outcome = fileSizeKiB > 0
                                       ? runQuarrowWithFileSizeLimit(all, m_dir->path(), m_dir->path(), fileSizeKiB)
                                       : runQuarrow(all, m_dir->path(), m_dir->path());
    if (socketFd >= 0)
        ::close(socketFd);
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    if (status == 2 && fileSizeKiB == 0 && !err.contains("/dev/full"))
        QCOMPARE(outcome.out, QByteArray()); // refused before any file was read
    if (!target.isEmpty()) {
        QCOMPARE(kindAt(at), kindBefore);
        if (setup == QLatin1String("file") && status == 2)
            QCOMPARE(contentOf(at), kEarlier);
    }
    QCOMPARE(partFiles(m_dir->path()), QStringList{});
    QVERIFY2(clock.elapsed() < 30000, "a refused output must not wait");
}

void TestHostileOutputs::aFifoWithAReaderIsWrittenInPlace()
{
    const QString fifo = path(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader is there before the run, as a program reading the pipe would be.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const ProcessOutcome outcome =
        runQuarrow(strings({"extract", "-e", "word1\\d\\b", "--save", "pipe", "in.txt"}), m_dir->path(), m_dir->path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QByteArray received(4096, '\0');
    const ssize_t got = ::read(reader, received.data(), static_cast<size_t>(received.size()));
    ::close(reader);
    QVERIFY(got > 0);
    received.truncate(got);
    QVERIFY2(received.startsWith("Results\t\r\nword10 \t\r\nword11 \t\r\n"), received.constData());
    QCOMPARE(kindAt(fifo), QStringLiteral("fifo"));
}

void TestHostileOutputs::aSymbolicLinkIsFollowedAndKept_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--save") << QStringLiteral("--save");
    QTest::newRow("--xlsx") << QStringLiteral("--xlsx");
}

void TestHostileOutputs::aSymbolicLinkIsFollowedAndKept()
{
    QFETCH(QString, option);
    QVERIFY(QDir().mkdir(path(QStringLiteral("real"))));
    writeFile(path(QStringLiteral("real/out")), kEarlier);
    QVERIFY(QFile::link(QStringLiteral("real/out"), path(QStringLiteral("link"))));
    const ProcessOutcome outcome =
        runQuarrow(QStringList{QStringLiteral("extract"), QStringLiteral("-e"), QStringLiteral("word1999"), option,
                               QStringLiteral("link"), QStringLiteral("in.txt")},
                   m_dir->path(), m_dir->path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(kindAt(path(QStringLiteral("link"))), QStringLiteral("link"));
    if (option == QLatin1String("--save"))
        QCOMPARE(contentOf(path(QStringLiteral("real/out"))), QByteArray("Results \t\r\nword1999\t\r\n"));
    else
        QCOMPARE(cellTexts(path(QStringLiteral("real/out"))),
                 (QStringList{QStringLiteral("Results"), QStringLiteral("word1999")}));
    QCOMPARE(partFiles(path(QStringLiteral("real"))), QStringList{});
}

void TestHostileOutputs::stalePartFilesOfEndedRunsAreRemoved()
{
    // One left by a run that was killed, one that a run still going is writing (this test's own process).
    const QString stale = QStringLiteral(".quarrow-%1-AbC123.part").arg(endedProcessId());
    const QString live = QStringLiteral(".quarrow-%1-XyZ789.part").arg(QCoreApplication::applicationPid());
    const QString foreign = QStringLiteral(".quarrow-notes.part"); // not one of ours: no process id
    for (const QString& name : {stale, live, foreign})
        writeFile(path(name), "part");
    const ProcessOutcome outcome = runQuarrow(strings({"extract", "-e", "word7\\b", "--xlsx", "out.xlsx", "in.txt"}),
                                              m_dir->path(), m_dir->path());
    QCOMPARE(outcome.status, 0);
    QStringList expected{foreign, live};
    expected.sort();
    QStringList left = partFiles(m_dir->path());
    left.sort();
    QCOMPARE(left, expected);
}

void TestHostileOutputs::outputsKeepNoRowsInMemory()
{
    // 1.5 million rows, more than a worksheet holds. Kept in memory, the rows alone would take over 100 MB.
    // They lie in 150 small files, so that what the reader holds ahead of a slow writer stays small.
    QVERIFY(QDir().mkdir(path(QStringLiteral("many"))));
    for (int file = 0; file < 150; ++file) {
        QByteArray text;
        for (int i = file * 10000; i < (file + 1) * 10000; ++i)
            text += 'w' + QByteArray::number(i) + ' ';
        writeFile(path(QStringLiteral("many/%1.txt").arg(file)), text);
    }
    const QStringList run = strings({"extract", "--keep-duplicates", "-e", "\\w+", "many"});
    const MeasuredRun plain = runQuarrowMeasured(run, m_dir->path());
    QCOMPARE(plain.status, 0);
    const MeasuredRun saved = runQuarrowMeasured(run + strings({"--save", "s.txt"}), m_dir->path());
    QCOMPARE(saved.status, 0);
    // Every row padded to the longest, w1499999, and the heading line: 8 characters, a tab, CR LF.
    const qint64 size = QFileInfo(path(QStringLiteral("s.txt"))).size();
    QVERIFY2(size % 11 == 0 && size >= qint64{1500000 + 1} * 11, qPrintable(QString::number(size)));
    // The sheet is full at its last row: the rest are left out, and that is reported.
    const MeasuredRun workbook = runQuarrowMeasured(run + strings({"--xlsx", "w.xlsx"}), m_dir->path());
    QCOMPARE(workbook.status, 2);
    qInfo("peak memory: %ld KiB plain, %ld KiB with --save, %ld KiB with --xlsx", plain.peakRssKiB, saved.peakRssKiB,
          workbook.peakRssKiB);
    const long allowanceKiB = 32 * 1024;
    QVERIFY2(saved.peakRssKiB < plain.peakRssKiB + allowanceKiB, qPrintable(QString::number(saved.peakRssKiB)));
    QVERIFY2(workbook.peakRssKiB < plain.peakRssKiB + allowanceKiB, qPrintable(QString::number(workbook.peakRssKiB)));
}

void TestHostileOutputs::aHugeQueryIsShownCutWithItsLength()
{
    // A rejected pattern of a megabyte, from a query file: the message names it, but not all of it.
    const QByteArray pattern = '(' + QByteArray(1000000, 'a');
    writeFile(path(QStringLiteral("queries.txt")), pattern);
    const ProcessOutcome outcome =
        runQuarrow(strings({"extract", "-f", "queries.txt", "in.txt"}), m_dir->path(), m_dir->path());
    QCOMPARE(outcome.status, 2);
    const QList<QByteArray> lines = outcome.err.split('\n');
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines[0].size() < 400, lines[0].left(400).constData());
    QVERIFY2(lines[0].endsWith("; query: (" + QByteArray(199, 'a') + "\u2026 (1000001 characters)"),
             lines[0].constData());
}

void TestHostileOutputs::aSaveCutShortByTheWindowClosingLeavesNoPartFile()
{
    // The window ends the program at once when it is closed during a save; it removes its part files first.
    writeFile(path(u"out"_s), kEarlier);
    OutputFile save(path(u"out"_s), OutputFile::Special::WriteInPlace);
    QVERIFY(save.open(QIODevice::WriteOnly));
    QCOMPARE(save.write(QByteArray(100000, 'x')), 100000);
    QCOMPARE(partFiles(m_dir->path()).size(), 1);
    OutputFile::removeOwnPartFiles();
    QCOMPARE(partFiles(m_dir->path()), QStringList{});
    QCOMPARE(contentOf(path(u"out"_s)), kEarlier);
}

void TestHostileOutputs::onlyTheNamedFileTheUserMayWriteIsReplaced_data()
{
    // Each case is run by root, or by an ordinary user ("nobody"), as CI runs every test as root. "before"
    // makes the files beside in.txt, "after" shows what they hold; the run writes the row word1999.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("asUser");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QByteArray>("shown");

    const QByteArray saved("Results \t\r\nword1999\t\r\n");
    const QString precious = u"printf 'precious\\n' > $'s\\xef\\xbf\\xbd.txt'"_s;
    QTest::newRow("a relative --save name that is not UTF-8 writes that name")
        << precious << false << QStringList{u"--save"_s, decodeFileName("s\xFF.txt")} << 0 << QByteArray()
        << u"cat $'s\\xef\\xbf\\xbd.txt' $'s\\xff.txt'"_s << "precious\n" + saved;
    QTest::newRow("a relative --xlsx name that is not UTF-8 writes that name")
        << precious << false << QStringList{u"--xlsx"_s, decodeFileName("s\xFF.txt")} << 0 << QByteArray()
        << u"cat $'s\\xef\\xbf\\xbd.txt'; head -c 2 $'s\\xff.txt'"_s << QByteArray("precious\nPK");
    QTest::newRow("a relative name in a folder that is not UTF-8")
        << u"mkdir $'d\\xff'"_s << false << QStringList{u"--save"_s, decodeFileName("d\xFF/out")} << 0 << QByteArray()
        << u"cat $'d\\xff/out'; ls -A $'d\\xff'"_s << saved + "out\n";

    const QString mine = u"chmod 0777 .; printf 'precious\\n' > out; "_s;
    const QByteArray denied("quarrow: Cannot write out: Permission denied\n");
    QTest::newRow("--save over root's file in the user's folder: refused")
        << mine + u"chmod 0644 out"_s << true << strings({"--save", "out"}) << 2 << denied
        << u"stat -c '%a %U' out; cat out"_s << QByteArray("644 root\nprecious\n");
    QTest::newRow("--xlsx over root's file in the user's folder: refused")
        << mine + u"chmod 0644 out"_s << true << strings({"--xlsx", "out"}) << 2 << denied
        << u"stat -c '%a %U' out; cat out"_s << QByteArray("644 root\nprecious\n");
    QTest::newRow("--save over the user's own read-only file: refused")
        << mine + u"chown nobody out; chmod 0444 out"_s << true << strings({"--save", "out"}) << 2 << denied
        << u"stat -c '%a %U' out; cat out"_s << QByteArray("444 nobody\nprecious\n");
    QTest::newRow("--save over the user's own file keeps its mode")
        << mine + u"chown nobody out; chmod 0604 out"_s << true << strings({"--save", "out"}) << 0 << QByteArray()
        << u"stat -c '%a %U' out; cat out"_s << "604 nobody\n" + saved;
    QTest::newRow("--save by root keeps the owner, group and mode")
        << mine + u"chown nobody:nogroup out; chmod 0640 out"_s << false << strings({"--save", "out"}) << 0
        << QByteArray() << u"stat -c '%a %U:%G' out; cat out"_s << "640 nobody:nogroup\n" + saved;
    QTest::newRow("--xlsx by root keeps the owner, group and mode")
        << mine + u"chown nobody:nogroup out; chmod 0640 out"_s << false << strings({"--xlsx", "out"}) << 0
        << QByteArray() << u"stat -c '%a %U:%G' out; head -c 2 out"_s << QByteArray("640 nobody:nogroup\nPK");
    QTest::newRow("--save over a file with two hard links: refused, both kept")
        << mine + u"ln out twin"_s << false << strings({"--save", "out"}) << 2
        << QByteArray("quarrow: Cannot write out: it has 2 hard links, which replacing it would part\n")
        << u"stat -c %h out; cat out twin"_s << QByteArray("2\nprecious\nprecious\n");

    const QByteArray oneFile("quarrow: --save and --xlsx name one file: ");
    QTest::newRow("--save and --xlsx of one name")
        << mine << false << strings({"--save", "out", "--xlsx", "out"}) << 2 << oneFile + "out\n"
        << u"cat out"_s << QByteArray("precious\n");
    QTest::newRow("--save and --xlsx of one new file, named two ways")
        << u"mkdir sub"_s << false << strings({"--save", "new", "--xlsx", "sub/../new"}) << 2
        << oneFile + "sub/../new\n"
        << u"ls -A"_s << QByteArray("in.txt\nsub\n");
    QTest::newRow("--save and --xlsx of a link and its file")
        << mine + u"ln -s out link"_s << false << strings({"--save", "link", "--xlsx", "out"}) << 2 << oneFile + "out\n"
        << u"cat out"_s << QByteArray("precious\n");
}

void TestHostileOutputs::onlyTheNamedFileTheUserMayWriteIsReplaced()
{
    QFETCH(QString, before);
    QFETCH(bool, asUser);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QString, after);
    QFETCH(QByteArray, shown);
    if (::geteuid() != 0)
        QSKIP("making another user's files needs root");
    QCOMPARE(runShell(before, m_dir->path()), QByteArray());
    const QStringList all = strings({"extract", "-e", "word1999"}) + arguments + strings({"in.txt"});
    const ProcessOutcome outcome = asUser
                                       ? runQuarrowAsUser(all, m_dir->path())
                                       : runQuarrowInShell(uR"(exec "$0" "$@")"_s, all, m_dir->path(), m_dir->path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    QCOMPARE(runShell(after, m_dir->path()), shown);
    QCOMPARE(partFiles(m_dir->path()), QStringList{});
}

QTEST_GUILESS_MAIN(TestHostileOutputs)
#include "tst_HostileOutputs.moc"
