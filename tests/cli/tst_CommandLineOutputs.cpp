// The grep family's everyday output options of "quarrow extract" (-H -n --column -F -w -l -q -o --color) and
// what --json and --csv give (every match, --unique, names that are not UTF-8), against the real program.

#include "support/QuarrowProcess.h"
#include "support/TestFiles.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Rows run the program with m_dir as the working folder. Fixtures are made once in initTestCase
// and are only read afterwards.
class TestCommandLineOutputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void onATerminal_data();
    void onATerminal();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

void TestCommandLineOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_home.isValid());
    writeFile(path(QStringLiteral("f.txt")), "one two\nthree one\n");
    writeFile(path(QStringLiteral("g.txt")), "nothing here\n");
    writeFile(path(QStringLiteral("with space.txt")), "one\n");
    // Only the first "one" is a whole word: "oneself" and "bone" run on, and the underscore in
    // "one_" counts as a word character. "(a.c)" and "abc" separate -F from a regex dot.
    writeFile(path(QStringLiteral("words.txt")), "one oneself bone one_ (a.c) abc\n");
    // "fo" sits at columns 1 and 8 and "fox" at column 4, which the JSON and CSV rows expect.
    writeFile(path(QStringLiteral("fox.txt")), "fo fox fo\n");
    // "A.{0,3}" takes only the first four characters, so the match ends inside the escape
    // sequence.
    writeFile(path(QStringLiteral("control.txt")), QByteArray("A\x01\x1b[2J\n"));
    // A file whose name is Latin-1, not UTF-8, found by a walk.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("latin")));
    // The byte 0xE9 is appended to an encoded byte string and the file is created with POSIX open.
    // This keeps the name from passing through any Qt text conversion.
    const QByteArray latin = QFile::encodeName(path(QStringLiteral("latin"))) + "/lat\xE9.txt";
    const int fd = ::open(latin.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0 && ::write(fd, "x\n", 2) == 2 && ::close(fd) == 0);
}

// Arguments after "extract", then standard output, standard error and the exit status.
void TestCommandLineOutputs::outputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    // Rows that expect a refusal with the shared help line are added with QTest::newRow directly,
    // because their error text is a QByteArray built at run time.
    const auto row = [](const char* name, std::initializer_list<const char*> arguments, const char* out,
                        const char* err, int status) {
        QTest::newRow(name) << strings(arguments) << QByteArray(out) << QByteArray(err) << status;
    };

    row("-H: path, colon, row", {"-H", "-e", "t\\w+", "f.txt"}, "f.txt:two\nf.txt:three\n", "", 0);
    row("--with-filename: a path with a space splits at the colon", {"--with-filename", "-e", "one", "with space.txt"},
        "with space.txt:one\n", "", 0);
    row("-n: the line, each line's row its own", {"-n", "-e", "one", "f.txt"}, "1:one\n2:one\n", "", 0);
    row("-Hn --column in ripgrep's order", {"-Hn", "--column", "-e", "one", "f.txt"}, "f.txt:1:1:one\nf.txt:2:7:one\n",
        "", 0);
    row("--column implies -n", {"--column", "-e", "two", "f.txt"}, "1:5:two\n", "", 0);
    row("-F: a query is plain text", {"-F", "-e", "a.c", "words.txt"}, "a.c\n", "", 0);
    row("-F: no pattern to refuse", {"-F", "-e", "(a", "words.txt"}, "(a\n", "", 0);
    // With -F the backslash is literal, and words.txt holds no "a\E", so the status is 1.
    row("-F keeps \\E plain too", {"-F", "-e", "a\\E", "words.txt"}, "", "", 1);
    // --keep-duplicates shows that only one row exists at all: the other three spellings
    // containing "one" are not whole words.
    row("-w: whole words only", {"--keep-duplicates", "-w", "-e", "one", "words.txt"}, "one\n", "", 0);
    row("-w with a choice", {"-w", "-e", "on|one|bone", "words.txt"}, "one\nbone\n", "", 0);
    row("-wF", {"-wF", "-e", "a.c", "words.txt"}, "a.c\n", "", 0);
    // Position 1 is the ")" of the query as typed. The error points into what the user wrote, not
    // into any form that -w builds around it.
    row("-w keeps a bad pattern refused", {"-w", "-e", "a)(b", "words.txt"}, "",
        "quarrow: Syntax error in regular expression at position 1: unmatched closing parenthesis; query: a)(b\n", 2);
    // Files are listed in argument order, and g.txt, which has no match, is left out.
    row("-l: the files with a row", {"-l", "-e", "one", "f.txt", "g.txt", "with space.txt"}, "f.txt\nwith space.txt\n",
        "", 0);
    row("-l with nothing found", {"-l", "-e", "zebra", "f.txt"}, "", "", 1);
    row("-q: nothing written, exit 0", {"-q", "-e", "one", "f.txt"}, "", "", 0);
    row("-q: nothing found", {"-q", "-e", "zebra", "f.txt"}, "", "", 1);
    // The error about the missing file is still written, but one file with a row makes the status
    // 0.
    row("-q: a row found outweighs a failure", {"-q", "-e", "one", "missing.txt", "f.txt"}, "",
        "quarrow: File not found: missing.txt\n", 0);
    row("-o is accepted", {"-o", "-e", "t\\w+", "f.txt"}, "two\nthree\n", "", 0);
    // Each coloured part opens with a reset and ends with one. The column number stays uncoloured.
    row("--color=always", {"--color=always", "-Hn", "--column", "-e", "two", "f.txt"},
        "\x1b[0m\x1b[35mf.txt\x1b[0m:\x1b[0m\x1b[32m1\x1b[0m:5:\x1b[0m\x1b[1m\x1b[31mtwo\x1b[0m\n", "", 0);
    row("--color=always -l", {"--color", "always", "-l", "-e", "two", "f.txt"}, "\x1b[0m\x1b[35mf.txt\x1b[0m\n", "", 0);
    row("--color=never", {"--color=never", "-H", "-e", "two", "f.txt"}, "f.txt:two\n", "", 0);
    // The test's standard output is not a terminal, so auto means no colour.
    row("--color=auto off a terminal", {"--color=auto", "-e", "two", "f.txt"}, "two\n", "", 0);
    row("--color with a bad value", {"--color=sometimes", "-e", "two", "f.txt"}, "",
        "quarrow: option --color needs auto, always or never, not 'sometimes'\nTry 'quarrow --help' for more.\n", 2);

    // How they go with --count and --table: what has a meaning is kept, the rest refused in one line.
    const char* tryHelp = "Try 'quarrow --help' for more.\n";
    const QByteArray lRefused =
        QByteArray("quarrow: -l cannot be used with --count, --table, --json or --csv\n") + tryHelp;
    const QByteArray nRefused =
        QByteArray("quarrow: -n and --column cannot be used with --count or --table\n") + tryHelp;
    // Each line holds the count, a tab, then the path and the query joined by a colon. f.txt has 2
    // matches of "one".
    row("-H -c: counts per file", {"-H", "-c", "-e", "one", "f.txt", "with space.txt"},
        "2\tf.txt:one\n1\twith space.txt:one\n", "", 0);
    // Cells with several matches are joined with "; ": "t.." finds "two" and "thr" (from "three")
    // in f.txt.
    row("-H --table: the path column is the path", {"-H", "--table", "-e", "one", "-e", "t..", "f.txt"},
        "path\tone\tt..\nf.txt\tone\ttwo; thr\n", "", 0);
    row("-q -c: no count waits", {"-q", "-c", "-e", "one", "f.txt"}, "", "", 0);
    row("-q --table", {"-q", "--table", "-e", "zebra", "f.txt"}, "", "", 1);
    // -l wins over -n and -H, and only the path is printed.
    row("-l -n: the path alone", {"-l", "-n", "-H", "-e", "one", "f.txt"}, "f.txt\n", "", 0);
    QTest::newRow("-l -c refused") << strings({"-l", "-c", "-e", "one", "f.txt"}) << QByteArray() << lRefused << 2;
    QTest::newRow("-l --table refused") << strings({"-l", "--table", "-e", "one", "f.txt"}) << QByteArray() << lRefused
                                        << 2;
    QTest::newRow("-l --csv refused") << strings({"--csv", "-l", "-e", "one", "f.txt"}) << QByteArray() << lRefused
                                      << 2;
    QTest::newRow("-n -c refused") << strings({"-n", "-c", "-e", "one", "f.txt"}) << QByteArray() << nRefused << 2;
    QTest::newRow("--column --table refused")
        << strings({"--table", "--column", "-e", "one", "f.txt"}) << QByteArray() << nRefused << 2;
    QTest::newRow("-q --save refused: the file would be emptied")
        << strings({"-q", "--save", "saved.txt", "-e", "one", "f.txt"}) << QByteArray()
        << QByteArray("quarrow: -q writes nothing: it cannot be used with --save or --xlsx\n") + tryHelp << 2;
    QTest::newRow("--unique --keep-duplicates refused")
        << strings({"--json", "--unique", "--keep-duplicates", "-e", "one", "f.txt"}) << QByteArray()
        << QByteArray("quarrow: --unique cannot be used with --keep-duplicates\n") + tryHelp << 2;

    // --json and --csv: every match with its own place unless --unique.
    row("--json gives every match", {"--json", "-e", "f(o)(x)?", "fox.txt"},
        "{\"path\":\"fox.txt\",\"line\":1,\"column\":1,\"query\":1,\"text\":\"fo\",\"groups\":[\"o\",null]}\n"
        "{\"path\":\"fox.txt\",\"line\":1,\"column\":4,\"query\":1,\"text\":\"fox\",\"groups\":[\"o\",\"x\"]}\n"
        "{\"path\":\"fox.txt\",\"line\":1,\"column\":8,\"query\":1,\"text\":\"fo\",\"groups\":[\"o\",null]}\n",
        "", 0);
    // --unique keeps the first place of each distinct text, so the "fo" at column 8 is dropped.
    // With no capture groups the list is empty, while in the row above a group that took no part
    // is null.
    row("--json --unique: first occurrences", {"--json", "--unique", "-e", "fox?", "fox.txt"},
        "{\"path\":\"fox.txt\",\"line\":1,\"column\":1,\"query\":1,\"text\":\"fo\",\"groups\":[]}\n"
        "{\"path\":\"fox.txt\",\"line\":1,\"column\":4,\"query\":1,\"text\":\"fox\",\"groups\":[]}\n",
        "", 0);
    // CSV lines end in CR LF and start with a header row.
    row("--csv gives every match", {"--csv", "-e", "fo", "fox.txt"},
        "path,line,column,query,text\r\nfox.txt,1,1,1,fo\r\nfox.txt,1,4,1,fo\r\nfox.txt,1,8,1,fo\r\n", "", 0);
    row("--csv --unique", {"--csv", "--unique", "-e", "fo", "fox.txt"},
        "path,line,column,query,text\r\nfox.txt,1,1,1,fo\r\n", "", 0);
    // "latin/lat\xE9.txt" in base64: the bytes of the name, which open the file again.
    row("a name that is not UTF-8 in JSON", {"--json", "-e", "x", "latin"},
        "{\"path\":{\"bytes\":\"bGF0aW4vbGF06S50eHQ=\"},\"line\":1,\"column\":1,\"query\":1,\"text\":\"x\",\"groups\":["
        "]}\n",
        "", 0);
    row("control characters off a terminal go as they are", {"-e", "A.{0,3}", "control.txt"}, "A\x01\x1b[\n", "", 0);
}

// Identical to walksAndInputs apart from the {dir} substitution, which no row here uses.
void TestCommandLineOutputs::outputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    const ProcessOutcome outcome =
        runQuarrow(QStringList{QStringLiteral("extract")} + arguments, m_dir.path(), m_home.path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
}

// On a terminal (script(1) gives the run one; it ends lines with CR LF): colour by default, and no control
// character of the text reaches the terminal as it is.
void TestCommandLineOutputs::onATerminal_data()
{
    // The arguments are spliced unquoted into the shell command, so rows quote patterns with
    // single quotes themselves.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("out");
    // On a terminal each control byte is written as a \x escape, while the printable "[" passes
    // through unchanged.
    QTest::newRow("control characters escaped")
        << QStringLiteral("--color=never -e 'A.{0,3}' control.txt") << QByteArray("A\\x01\\x1b[\r\n");
    // Colour is on with no --color option when the output is a terminal. No line number is shown
    // because -n is not given.
    QTest::newRow("colours by default") << QStringLiteral("-H -e two f.txt")
                                        << QByteArray(
                                               "\x1b[0m\x1b[35mf.txt\x1b[0m:\x1b[0m\x1b[1m\x1b[31mtwo\x1b[0m\r\n");
    QTest::newRow("escaped inside the colours") << QStringLiteral("--color=always -e 'A.' control.txt")
                                                << QByteArray("\x1b[0m\x1b[1m\x1b[31mA\\x01\x1b[0m\r\n");
    QTest::newRow("--color=never") << QStringLiteral("--color=never -H -e two f.txt") << QByteArray("f.txt:two\r\n");
}

void TestCommandLineOutputs::onATerminal()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, out);
    // script runs the command on a pseudo-terminal. -q hides its banners, -e returns the command's
    // status, the typescript goes to /dev/null, and standard input is closed off with /dev/null.
    const ProcessOutcome outcome = runQuarrowScript(
        QStringLiteral("TERM=xterm script -qec \"\\\"$QUARROW\\\" extract %1\" /dev/null < /dev/null").arg(arguments),
        m_dir.path(), m_home.path());
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, 0);
}

// No display is needed: QTEST_GUILESS_MAIN makes a QCoreApplication.
QTEST_GUILESS_MAIN(TestCommandLineOutputs)
#include "tst_CommandLineOutputs.moc"
