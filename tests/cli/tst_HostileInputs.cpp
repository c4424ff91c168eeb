// "quarrow extract" against inputs that are not plain small files: FIFOs, endless devices, link loops,
// folders full of such things, names that are not UTF-8, an input that is the standard output too, a match
// as long as allowed and one character longer, and a 1 GB file whose rows go to a reader that waits before
// it drains them. Then standard streams the shell closed, or that fail (a full disk, a reader gone), and
// folder walks over every name the system allows and over folders the user may not read. Each case checks the exit
// status, every message, the rows, the memory the run held at its peak where that is the point, and that an earlier
// output file is either as it was (a run refused before it starts) or holds exactly the run's rows. Files that grow or
// shrink while they are read are checked on the reader itself, where the moment of the change can be chosen.

#include "extract/FileChunks.h"
#include "support/Fakes.h"
#include "support/QuarrowProcess.h"
#include "text/FileNameBytes.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QByteArray kEarlier("earlier results, which must survive\n");
const QByteArray kInput("alpha beta\n");
// The padded text of the rows alpha and beta, as --save writes it.
const QByteArray kSavedRows("Results\t\r\nalpha  \t\r\nbeta   \t\r\n");

// A sparse file of NUL bytes: 1 GiB takes no disk, but it is read and searched in full. Under the
// sanitizers, whose every access costs many times more, a smaller one runs the same code.
#ifdef QUARROW_SANITIZED
constexpr qint64 kSparseSize = qint64(64) << 20;
#else
constexpr qint64 kSparseSize = qint64(1) << 30;
#endif
// Every 4,096 NULs are one row of 4,096 bytes and a line feed.
constexpr qint64 kSparseOutput = kSparseSize / 4096 * 4097;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes bytes to a path given as bytes, for names Qt cannot spell.
void writeRawFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot be read>");
}

// A name with bytes that are not UTF-8, as the program holds it: each such byte kept as U+DC00 + byte.
QString keptBytes(const QByteArray& bytes)
{
    return decodeFileName(bytes);
}
} // namespace

class TestHostileInputs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileInputs_data();
    void hostileInputs();
    void filesThatChangeWhileRead_data();
    void filesThatChangeWhileRead();
    void standardStreams_data();
    void standardStreams();
    void folderWalks_data();
    void folderWalks();
    void shellLines_data();
    void shellLines();

private:
    // Makes what a case's setup names in the fixture folder.
    void makeSetup(const QString& setup);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QByteArray rawPath(const QByteArray& name) const { return encodeFileName(m_dir->path()) + '/' + name; }
};

// Qt cannot remove a name that is not UTF-8, nor a folder left without permissions: the shell does.
void TestHostileInputs::cleanup()
{
    runShell(u"chmod -R u+rwX . && find . -mindepth 1 -delete"_s, m_dir->path());
}

void TestHostileInputs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeFile(path(u"in.txt"_s), kInput);
    writeFile(path(u"prev.txt"_s), kEarlier);
}

void TestHostileInputs::makeSetup(const QString& setup)
{
    const auto link = [this](const char* target, const QString& name) {
        QCOMPARE(::symlink(target, encodeFileName(path(name)).constData()), 0);
    };
    if (setup == u"loop"_s) {
        link("loop", u"loop"_s);
    } else if (setup == u"mixed folder"_s) {
        QVERIFY(QDir().mkdir(path(u"mixed"_s)));
        writeFile(path(u"mixed/in.txt"_s), kInput);
        QCOMPARE(::mkfifo(encodeFileName(path(u"mixed/pipe"_s)).constData(), 0600), 0);
        link("loop", u"mixed/loop"_s);
        link("/dev/zero", u"mixed/zero"_s);
        link("nowhere", u"mixed/dangling"_s);
        link("..", u"mixed/up"_s);
    } else if (setup == u"latin-1 names"_s) {
        writeRawFile(rawPath("caf\xE9.txt"), "alpha latin\n");
        QCOMPARE(::mkdir(rawPath("d\xFCr").constData(), 0755), 0);
        writeRawFile(rawPath("d\xFCr/n\xE4me.txt"), "inner\n");
    } else if (setup == u"longest matches"_s) {
        // S..E is as long as a match may be, T..F one character longer.
        const qsizetype longest = 8 * 1024 * 1024;
        writeFile(path(u"long.txt"_s),
                  'S' + QByteArray(longest - 2, 'x') + "E\nT" + QByteArray(longest - 1, 'x') + 'F');
    } else if (setup == u"sparse"_s) {
        const int fd = ::open(encodeFileName(path(u"sparse.bin"_s)).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, kSparseSize), 0);
        ::close(fd);
    }
}

void TestHostileInputs::hostileInputs_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("arguments"); // after "extract"; paths relative to the fixture folder
    QTest::addColumn<QString>("stdoutTo");      // empty: a pipe the test reads; else a file it is appended to
    QTest::addColumn<int>("stallMs");           // how long the reader of the pipe waits before draining it
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");   // the whole standard error
    QTest::addColumn<QByteArray>("out");   // the start of the standard output (all of it when outBytes is 0)
    QTest::addColumn<qint64>("outBytes");  // > 0: the output's length
    QTest::addColumn<QByteArray>("saved"); // what prev.txt holds afterwards
    QTest::addColumn<int>("peakLimitMiB"); // > 0: the most memory the run may have held at once

    // A device named is read as grep reads it (one that never ends is the user's choice, as with grep).
    QTest::newRow("a device that ends named beside a file: read")
        << QString() << strings({"-e", "\\w+", "--save", "prev.txt", "/dev/null", "in.txt"}) << QString() << 0 << 0
        << QByteArray() << QByteArray("alpha\nbeta\n") << qint64(0) << kSavedRows << 0;
    QTest::newRow("a link loop named") << u"loop"_s << strings({"-e", "\\w+", "--save", "prev.txt", "loop", "in.txt"})
                                       << QString() << 0 << 2
                                       << QByteArray(
                                              "quarrow: Cannot get file loop: Too many levels of symbolic links\n")
                                       << QByteArray("alpha\nbeta\n") << qint64(0) << kSavedRows << 0;
    QTest::newRow("a folder of a FIFO, links to a device, a loop, nowhere and back up: only its file")
        << u"mixed folder"_s << strings({"-e", "\\w+", "--with-filename", "mixed"}) << QString() << 0 << 0
        << QByteArray() << QByteArray("mixed/in.txt:alpha\nmixed/in.txt:beta\n") << qint64(0) << kEarlier << 0;
    // The rows show a byte that is not UTF-8 as U+FFFD, as all text out does; the files are found by it.
    QTest::newRow("a file and a folder named in Latin-1")
        << u"latin-1 names"_s
        << QStringList{u"-e"_s, u"\\w+"_s, u"--with-filename"_s, keptBytes("caf\xE9.txt"), keptBytes("d\xFCr")}
        << QString() << 0 << 0 << QByteArray()
        << QByteArray("caf\xEF\xBF\xBD.txt:alpha\ncaf\xEF\xBF\xBD.txt:latin\n"
                      "d\xEF\xBF\xBDr/n\xEF\xBF\xBDme.txt:inner\n")
        << qint64(0) << kEarlier << 0;
    // What the run wrote would be read again, and the file would grow until the disk is full.
    QTest::newRow("the input is the standard output too: refused, nothing written")
        << QString() << strings({"-e", "\\w+", "--keep-duplicates", "--save", "prev.txt", "in.txt"}) << u"in.txt"_s << 0
        << 2 << QByteArray("quarrow: in.txt: input file is also the output\n") << QByteArray() << qint64(0) << kEarlier
        << 0;
    QTest::newRow("the longest match is the limit to the character")
        << u"longest matches"_s << strings({"-e", "S[^E]*E", "-e", "T[^F]*F", "long.txt"}) << QString() << 0 << 2
        << QByteArray("quarrow: long.txt: A match is longer than 8388608 characters; query: T[^F]*F\n")
        << QByteArray("Sxxx") << qint64(8 * 1024 * 1024 + 1) << kEarlier << 0;
    QTest::newRow("a 1 GB sparse file to a reader that waits: the read-ahead stays small")
        << u"sparse"_s << strings({"--keep-duplicates", "-e", "\\x00{4096}", "sparse.bin"}) << QString() << 3000 << 0
        << QByteArray() << QByteArray(4096, '\0') + '\n'
        << kSparseOutput << kEarlier << 64;
}

void TestHostileInputs::hostileInputs()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutTo);
    QFETCH(int, stallMs);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    QFETCH(qint64, outBytes);
    QFETCH(QByteArray, saved);
    QFETCH(int, peakLimitMiB);
    makeSetup(setup);
    if (QTest::currentTestFailed())
        return;

    arguments.prepend(u"extract"_s);
    if (!stdoutTo.isEmpty()) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir->path());
        process.setStandardOutputFile(path(stdoutTo), QIODevice::Append);
        process.start(QStringLiteral(QUARROW_BINARY), arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.readAllStandardError(), err);
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(contentOf(path(stdoutTo)), kInput + out);
    } else {
        const DrainedRun run = runQuarrowSlowReader(arguments, m_dir->path(), stallMs);
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, status);
        if (outBytes > 0) {
            QCOMPARE(run.outBytes, outBytes);
            QCOMPARE(run.outStart.left(out.size()), out);
        } else {
            QCOMPARE(run.outStart, out);
        }
#ifndef QUARROW_SANITIZED
        if (peakLimitMiB > 0)
            QVERIFY2(run.peakRssKiB < peakLimitMiB * 1024L, qPrintable(u"peak %1 KiB"_s.arg(run.peakRssKiB)));
#else
        Q_UNUSED(peakLimitMiB) // the sanitizers' own bookkeeping dwarfs what is measured
#endif
    }
    QCOMPARE(contentOf(path(u"prev.txt"_s)), saved);
    QCOMPARE(QDir(m_dir->path()).entryList({u".quarrow*"_s}, QDir::Files | QDir::Hidden), QStringList{});
}

void TestHostileInputs::filesThatChangeWhileRead_data()
{
    QTest::addColumn<qint64>("newSize"); // the file's size after the first chunk was taken; -1: it grows
    QTest::newRow("grows") << qint64(-1);
    QTest::newRow("shrinks into what was read") << qint64(1000);
    QTest::newRow("shrinks past what was read") << qint64(100000);
    QTest::newRow("is emptied") << qint64(0);
}

void TestHostileInputs::filesThatChangeWhileRead()
{
    // Three chunks' worth of numbered lines, so that the text shows where it came from.
    QFETCH(qint64, newSize);
    QByteArray text;
    for (int line = 0; text.size() < 3 * kChunkSize; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    const QString file = path(u"changing.txt"_s);
    writeFile(file, text);
    const QByteArray appended("appended while it was read\n");

    RecordingErrorReport errors;
    FileChunks reader(file, errors);
    QString read;
    QString chunk;
    QVERIFY(reader.next(chunk));
    read += chunk;
    if (newSize < 0) {
        QFile grow(file);
        QVERIFY(grow.open(QIODevice::Append));
        QCOMPARE(grow.write(appended), appended.size());
    } else {
        QCOMPARE(::truncate(encodeFileName(file).constData(), newSize), 0);
    }
    while (reader.next(chunk))
        read += chunk;

    // No report, no stray bytes: what was there to read, and nothing else.
    QVERIFY(errors.reports.isEmpty());
    if (newSize < 0) {
        QCOMPARE(read, QString::fromLatin1(text + appended));
    } else {
        // What the reader held already stays read; past that, the file ends where it now ends.
        QVERIFY(read.size() >= kChunkSize);
        QVERIFY(read.size() >= newSize);
        QVERIFY(read.size() < text.size());
        QCOMPARE(read, QString::fromLatin1(text.left(read.size())));
    }
}

void TestHostileInputs::standardStreams_data()
{
    // What the shell gives the program as its standard input and output; "$0" is the program, "$@" the
    // arguments. An endless input ends only when the program stops reading it.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments"); // after "extract"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("out");

    const QString endless = uR"("$0" "$@" < <(yes abcdefghij 2>/dev/null))"_s;
    const QStringList endlessRows = strings({"--keep-duplicates", "-e", "[a-j]{10}"});
    // The file limit ends a run that reads back what it writes before it fills the disk.
    QTest::newRow("standard input that is the output: refused, nothing written")
        << uR"(ulimit -f 4096; exec "$0" "$@" <in.txt >>in.txt)"_s
        << strings({"--keep-duplicates", "-e", "\\w+", "--save", "prev.txt"}) << 2
        << QByteArray("quarrow: (standard input): input file is also the output\n") << QByteArray();
    QTest::newRow("standard input closed, searched") << uR"(exec "$0" "$@" <&-)"_s << strings({"-e", "\\w+"}) << 2
                                                     << QByteArray("quarrow: Cannot read (standard input): Bad file "
                                                                   "descriptor\n")
                                                     << QByteArray();
    QTest::newRow("standard input closed, read for queries")
        << uR"(exec "$0" "$@" <&-)"_s << strings({"-f", "-", "in.txt"}) << 2
        << QByteArray("quarrow: Cannot read the standard input: Bad file descriptor\n") << QByteArray();
    QTest::newRow("standard output closed, rows to write")
        << uR"(exec "$0" "$@" >&-)"_s << strings({"-e", "\\w+", "in.txt"}) << 2
        << QByteArray("quarrow: Cannot write the output: Bad file descriptor\n") << QByteArray();
    QTest::newRow("standard output closed, no rows")
        << uR"(exec "$0" "$@" >&-)"_s << strings({"-e", "gamma", "in.txt"}) << 1 << QByteArray() << QByteArray();
    QTest::newRow("standard error closed: the rows still come")
        << uR"(exec "$0" "$@" 2>&-)"_s << strings({"-e", "\\w+", "in.txt"}) << 0 << QByteArray()
        << QByteArray("alpha\nbeta\n");
    QTest::newRow("standard output on a full disk: the run ends")
        << u"exec "_s + endless + u" >/dev/full"_s << endlessRows << 2
        << QByteArray("quarrow: Cannot write the output: No space left on device\n") << QByteArray();
    QTest::newRow("a reader that is gone, SIGPIPE ignored: the run ends")
        << u"trap '' PIPE; "_s + endless + u" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}"_s << endlessRows << 2
        << QByteArray("quarrow: Cannot write the output: Broken pipe\n") << QByteArray();
    QTest::newRow("a reader that is gone: the quiet end of SIGPIPE")
        << endless + u" | head -c 1 >/dev/null; echo ${PIPESTATUS[0]}"_s << endlessRows << 0 << QByteArray()
        << QByteArray("141\n");
}

void TestHostileInputs::standardStreams()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    const ProcessOutcome outcome =
        runQuarrowInShell(script, QStringList{u"extract"_s} + arguments, m_dir->path(), m_dir->path(), 20);
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, out);
    QCOMPARE(contentOf(path(u"in.txt"_s)), kInput);
    QCOMPARE(contentOf(path(u"prev.txt"_s)), kEarlier);
}

void TestHostileInputs::folderWalks_data()
{
    // "before" makes a tree under the fixture folder; the run, as an ordinary user, searches it for "alpha".
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("arguments"); // after "extract -e alpha"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("out");

    // Ten files, each in a folder whose name another system forbids, or named with "~" like a lock file.
    QTest::newRow("every name the system allows is searched")
        << uR"(for d in 'why?' $'tab	here' $'new
line' $'c1 Â' $'del ' $'ff ï¿½' $'byte ÿ'                      '~tilde' plain; do mkdir -p "t/$d"; echo alpha > "t/$d/a.txt"; done; echo alpha > 't/~lock.txt')"_s
        << strings({"--keep-duplicates", "t"}) << 0 << QByteArray() << QByteArray("alpha\n").repeated(10);
    QTest::newRow("an unreadable folder is told, the rest searched, the run fails")
        << u"mkdir -p t/open t/shut/inner t/z; for d in open shut/inner z; do echo alpha > t/$d/a.txt; done; "
           "chmod 0 t/shut"_s
        << strings({"--with-filename", "t"}) << 2
        << QByteArray("quarrow: Cannot read folder t/shut: Permission denied\n")
        << QByteArray("t/open/a.txt:alpha\nt/z/a.txt:alpha\n");
    QTest::newRow("a folder that may be read but not searched is told, the run fails")
        << u"mkdir -p t/open t/shut/inner; for d in open shut shut/inner; do echo alpha > t/$d/a.txt; done; "
           "chmod 0444 t/shut"_s
        << strings({"--with-filename", "t"}) << 2
        << QByteArray("quarrow: Cannot read folder t/shut: Permission denied\n") << QByteArray("t/open/a.txt:alpha\n");
    QTest::newRow("an unreadable folder named")
        << u"mkdir -p t; echo alpha > t/a.txt; chmod 0 t"_s << strings({"t"}) << 2
        << QByteArray("quarrow: Cannot read folder t: Permission denied\n") << QByteArray();
}

void TestHostileInputs::folderWalks()
{
    QFETCH(QString, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    QCOMPARE(runShell(before, m_dir->path()), QByteArray());
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOther | QFile::ExeOther | QFile::ReadOwner |
                                                     QFile::WriteOwner | QFile::ExeOwner));
    const ProcessOutcome outcome = runQuarrowAsUser(strings({"extract", "-e", "alpha"}) + arguments, m_dir->path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, out);
}

void TestHostileInputs::shellLines_data()
{
    // "before" makes the fixture beside in.txt and prev.txt; "script" runs the program ("$0" "$@", see
    // runQuarrowInShell) as a shell line would; "check" is a shell line that shows what is left afterwards.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments"); // after "extract"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<bool>("outWhole"); // else out is only the start of the standard output
    QTest::addColumn<QString>("check");
    QTest::addColumn<QByteArray>("checked");

    const QString run = uR"(exec "$0" "$@")"_s;
    const QString lookAround = u"ls -A; cat prev.txt in.txt"_s;
    const QByteArray untouched = "in.txt\nprev.txt\n" + kEarlier + kInput;
    const QString million = u"seq 1000000 | sed 's/^/id/' > million.txt"_s;
    const QByteArray millionUntouched = "in.txt\nmillion.txt\nprev.txt\n" + kEarlier + kInput;

    // A run that cannot get memory says so once and ends; the file --xlsx would replace stays as it was, and what
    // was written to the standard output before stays there (the heading may still wait in the buffer).
    QTest::newRow("out of memory: one line, exit 2")
        << million << u"ulimit -v 200000; "_s + run
        << strings({"--table", "-e", "id\\d+", "million.txt", "--xlsx", "prev.txt"}) << 2
        << QByteArray("quarrow: Out of memory\n") << QByteArray() << false << lookAround << millionUntouched;
    QTest::newRow("out of memory part-way: the rows written stay")
        << million << u"ulimit -v 100000; "_s + run << strings({"--unique", "--json", "-e", "id\\d+", "million.txt"})
        << 2 << QByteArray("quarrow: Out of memory\n") << QByteArray("{\"path\":\"million.txt\",\"line\":1,") << false
        << lookAround << millionUntouched;

    // Folders 2,100 deep, a file every 700: those past the system's path limit cannot be opened by their paths,
    // and the first folder out of reach is told.
    QTest::newRow("a tree deeper than paths reach: the folder out of reach is told")
        << uR"(p=$(printf 'd/%.0s' {1..700}); mkdir deep; cd deep; echo NEEDLE > top.txt
for i in 1 2 3; do mkdir -p $p; cd $p; echo NEEDLE > n$i.txt; done)"_s
        << run << strings({"-c", "-e", "NEEDLE", "deep"}) << 2
        << "quarrow: Cannot read folder deep/" + QByteArray("d/").repeated(2045) + "d: File name too long\n"
        << QByteArray("3\tNEEDLE\n") << true << QString() << QByteArray();

    // A folder named through a link is the folder the user means; links inside it are not followed.
    QTest::newRow("a linked folder named is walked, the links met in it are not")
        << u"mkdir -p real/sub other; echo topHIT > real/top.txt; echo subHIT > real/sub/s.txt; "
           "echo otherHIT > other/o.txt; ln -s ../other real/out; ln -s real lnk"_s
        << run << strings({"-H", "-e", "\\w+HIT", "lnk"}) << 0 << QByteArray()
        << QByteArray("lnk/top.txt:topHIT\nlnk/sub/s.txt:subHIT\n") << true << QString() << QByteArray();

    // A JSON reader keeps the last of keys that repeat: the path and the first cells would be lost.
    QTest::newRow("--table --json: each key once, the path's never taken")
        << QString() << run
        << strings({"--table", "--json", "-e", "(?<path>alpha)", "-e", "(?<id>beta)", "-e", "(?<id>alpha)", "-e",
                    "beta", "-e", "beta", "in.txt"})
        << 0 << QByteArray()
        << QByteArray("{\"path\":\"in.txt\",\"path (2)\":\"alpha\",\"id\":\"beta\",\"id (2)\":\"alpha\","
                      "\"beta\":\"beta\",\"beta (2)\":\"beta\"}\n")
        << true << QString() << QByteArray();

    QTest::newRow("--table -F -w: the headings are the queries as written")
        << QString() << run << strings({"--table", "-F", "-w", "-e", "alpha", "-e", "be.a", "in.txt"}) << 0
        << QByteArray() << QByteArray("path\talpha\tbe.a\nin.txt\talpha\t\n") << true << QString() << QByteArray();

    // A name that is not UTF-8 comes out as its bytes, so that the next program can open it.
    const QString oddName = u"mkdir t; echo alpha > t/$'n\\xff\\xfe.txt'"_s;
    QTest::newRow("-l -0 writes a name's bytes")
        << oddName << run << strings({"-l", "-0", "-e", "alpha", "t"}) << 0 << QByteArray()
        << QByteArray("t/n\xFF\xFE.txt") + '\0' << true << QString() << QByteArray();
    QTest::newRow("-l -0 into --files-from opens the name again")
        << oddName << uR"("$0" "$@" | "$0" extract -H -e alpha --files-from -)"_s
        << strings({"-l", "-0", "-e", "alpha", "t"}) << 0 << QByteArray()
        << QByteArray("t/n\xEF\xBF\xBD\xEF\xBF\xBD.txt:alpha\n") << true << QString() << QByteArray();

    // -e reads a stray byte as -f does: its Windows-1252 letter, as the file's own is read.
    QTest::newRow("-e with a Latin-1 byte finds what -f finds")
        << u"printf 'caf\\xe9 cafe\\n' > w.txt"_s << run << QStringList{u"-e"_s, keptBytes("caf\xE9"), u"w.txt"_s} << 0
        << QByteArray() << QByteArray("caf\xC3\xA9\n") << true << QString() << QByteArray();

    // The rows would take the place of the text they came from.
    const QByteArray replaced("quarrow: in.txt: input file is also the output\n");
    QTest::newRow("--save naming an input: refused, nothing written")
        << QString() << run << strings({"-e", "alpha", "in.txt", "--save", "in.txt"}) << 2 << replaced << QByteArray()
        << true << lookAround << untouched;
    QTest::newRow("--xlsx naming an input through a link: refused, nothing written")
        << u"ln -s in.txt link.xlsx"_s << run << strings({"-e", "alpha", "in.txt", "--xlsx", "link.xlsx"}) << 2
        << replaced << QByteArray() << true << u"ls -A; cat prev.txt in.txt"_s
        << "in.txt\nlink.xlsx\nprev.txt\n" + kEarlier + kInput;
    QTest::newRow("--save naming a file of a folder searched: left out, nothing written")
        << QString() << run << strings({"-e", "\\w+", ".", "--save", "in.txt"}) << 2
        << QByteArray("quarrow: ./in.txt: input file is also the output\n") << QByteArray("earlier\n") << false
        << lookAround << untouched;

    // A worksheet holds 16,384 columns: the path's and 16,383 queries' are written, the 7 others told.
    QTest::newRow("--table --xlsx with more columns than a worksheet holds")
        << u"seq -f 'w%.0f' 16390 > queries.txt"_s << run
        << strings({"--table", "-f", "queries.txt", "in.txt", "--xlsx", "out.xlsx"}) << 2
        << QByteArray("quarrow: The workbook out.xlsx: 7 column(s) did not fit on the worksheet of 16384 columns "
                      "and were left out.\n")
        << QByteArray("path\tw1\tw2\t") << false << u"ls out.xlsx"_s << QByteArray("out.xlsx\n");

    // Query and list files from pipes are read as streams, as grep reads them.
    QTest::newRow("-f from a process substitution")
        << QString() << uR"(exec "$0" "$@" -f <(echo beta) in.txt)"_s << QStringList() << 0 << QByteArray()
        << QByteArray("beta\n") << true << QString() << QByteArray();
    QTest::newRow("--files-from from a process substitution")
        << QString() << uR"(exec "$0" "$@" --files-from <(echo in.txt))"_s << strings({"-e", "alpha"}) << 0
        << QByteArray() << QByteArray("alpha\n") << true << QString() << QByteArray();
    QTest::newRow("-f /dev/stdin from a pipe")
        << QString() << uR"(echo beta | "$0" "$@")"_s << strings({"-f", "/dev/stdin", "in.txt"}) << 0 << QByteArray()
        << QByteArray("beta\n") << true << QString() << QByteArray();

    // A run ended by a signal while it writes leaves no part file, and the file it would replace as it was.
    const auto signalled = [](const char* signal, const char* output) {
        // The shell's own report of the job's end goes nowhere; the program's errors stay.
        return uR"(set -m; exec 3>&2 2>/dev/null; "$0" "$@" %2 < <(while echo alpha; do sleep 0.02; done) 2>&3 & pid=$!
until compgen -G '.quarrow-*.part' >/dev/null; do sleep 0.02; done; kill -%1 $pid; wait $pid; echo "ended $?")"_s.arg(
            QLatin1StringView(signal), QLatin1StringView(output));
    };
    QTest::newRow("SIGINT during --save")
        << QString() << signalled("INT", "--save prev.txt") << strings({"-e", "alpha"}) << 0 << QByteArray()
        << QByteArray("ended 130\n") << true << lookAround << untouched;
    QTest::newRow("SIGTERM during --xlsx")
        << QString() << signalled("TERM", "--xlsx prev.txt") << strings({"-e", "alpha"}) << 0 << QByteArray()
        << QByteArray("ended 143\n") << true << lookAround << untouched;
    QTest::newRow("SIGHUP during --save")
        << QString() << signalled("HUP", "--save prev.txt") << strings({"-e", "alpha"}) << 0 << QByteArray()
        << QByteArray("ended 129\n") << true << lookAround << untouched;
}

void TestHostileInputs::shellLines()
{
    QFETCH(QString, before);
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    QFETCH(bool, outWhole);
    QFETCH(QString, check);
    QFETCH(QByteArray, checked);
#ifdef QUARROW_SANITIZED
    // The sanitizers reserve far more address space than the limit leaves.
    if (script.startsWith(u"ulimit -v"_s))
        QSKIP("the address space limit leaves the sanitizers no room");
#endif
    if (!before.isEmpty())
        QCOMPARE(runShell(before, m_dir->path()), QByteArray());
    const ProcessOutcome outcome =
        runQuarrowInShell(script, QStringList{u"extract"_s} + arguments, m_dir->path(), m_dir->path(), 30);
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outWhole ? outcome.out : outcome.out.left(out.size()), out);
    if (!check.isEmpty())
        QCOMPARE(runShell(check, m_dir->path()), checked);
}

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_HostileInputs.moc"
