/*
 * Runs the quarrow binary as a child process over fixture files in a temporary folder and checks
 * its standard output, standard error and exit status byte for byte. initTestCase writes every
 * fixture once, among them a FIFO, a file of 30,000 lines and a file whose name is Latin-1 bytes,
 * and the data-driven extract rows then name them relative to that folder. Runs through run() or
 * extract() get m_home as their home folder; settingsAreNotTouched passes a fresh one and checks
 * that it stays empty. The last two tests drive real pipes: one through /bin/sh, one by writing to
 * the child's standard input while it runs.
 */
#include "support/QuarrowProcess.h"
#include "support/TestFiles.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void extract_data();
    void extract();
    void informationalOptions_data();
    void informationalOptions();
    void manyRowsAreAllWritten();
    void settingsAreNotTouched();
    void readsARealPipe();
    void readsAPipeAsItsTextComes();

private:
    // Full path of a fixture in m_dir.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& content) { writeFile(path(name), content); }
    // Runs in the fixture folder with m_home as home and no standard input.
    ProcessOutcome run(const QStringList& arguments) { return runQuarrow(arguments, m_dir.path(), m_home.path()); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // a.txt ends its lines with CR LF; matches such as Fine and the 555 numbers must come out
    // without the CR.
    write(QStringLiteral("a.txt"), "Hello there. How are you? Fine.\r\nCall 555-1234 or 555-9876.\r\n");
    // \xE9 on its own is not valid UTF-8, so b.txt is 8-bit text; the rows show its é written out
    // as UTF-8, and [A-Z][a-z]+ stops before it, giving Caf.
    write(QStringLiteral("b.txt"), "Hello again! Caf\xE9 at 555-1234.");
    // A FIFO with no writer: opening it for reading would block, so the folder walk of "." must
    // leave it out.
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0644) == 0);
    write(QStringLiteral("empty.txt"), "");
    // The final line feed must not become an empty third query.
    write(QStringLiteral("queries.txt"), "[A-Z][a-z]+\n\\d{3}-\\d{4}\n"); // a final line feed, as editors write
    // The CR must be stripped, or the query would end in it and the row below would find nothing.
    write(QStringLiteral("queries-crlf.txt"), "[A-Z][a-z]+\r\n");
    write(QStringLiteral("list.txt"), "a.txt\nb.txt\n");
    // The blank line is read as an empty file name, which is reported as File not found followed
    // by nothing.
    write(QStringLiteral("list-with-blank.txt"), "a.txt\n\nb.txt");
    // A name containing a line feed, reachable only through a NUL-separated list.
    write(QStringLiteral("odd\nname.txt"), "Odd");
    // The comma in the name and the quotes in the text make the CSV row quote both fields.
    write(QStringLiteral("c,d.txt"), "say \"hi\", ok");
    QByteArray lines;
    // 30,000 lines of "  line N", so line numbers have to be counted across the many pieces the
    // file is read in.
    for (int i = 0; i < 30000; ++i)
        lines += "  line " + QByteArray::number(i) + '\n';
    write(QStringLiteral("lines.txt"), lines);
    // The size 11 is given because of the embedded NUL: 5 + 1 + 5 bytes.
    write(QStringLiteral("nul-list.txt"), QByteArray("b.txt\0a.txt", 11));
    // A name that is not UTF-8 (Latin-1), listed one per line with the line ends of another system.
    const QByteArray latin1Name = QFile::encodeName(m_dir.path()) + "/caf\xE9.txt";
    // The POSIX open takes the name's bytes as they are, so the file on disk is named with the
    // single byte \xE9.
    const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // All of open, the 9-byte write and close must succeed.
    QVERIFY(fd >= 0 && ::write(fd, "Latin one", 9) == 9 && ::close(fd) == 0);
    // The list names the Latin-1 file with CR LF line ends; the row that uses it expects the CR to
    // be dropped and the raw name to open.
    write(QStringLiteral("latin1-list.txt"), "caf\xE9.txt\r\nb.txt\r\n");
}

// Arguments ("{dir}" is the fixture folder), then standard output, standard error and the exit status.
void TestCommandLine::extract_data()
{
    // Each row's input column is given to the child as its standard input; an empty array gives it
    // none.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("input"); // the standard input

    // Hello is in both files but written once, since duplicates are left out across files as well
    // as within one.
    QTest::newRow("rows, duplicates left out")
        << strings({"extract", "-e", "[A-Z][a-z]+", "a.txt", "b.txt"}) << QByteArray("Hello\nHow\nFine\nCall\nCaf\n")
        << QByteArray() << 0 << QByteArray();
    QTest::newRow("8-bit text written as UTF-8") << strings({"extract", "-e", "C[a-z\\x{e9}]+", "b.txt"})
                                                 << QByteArray("Caf\xC3\xA9\n") << QByteArray() << 0 << QByteArray();
    QTest::newRow("duplicates kept") << strings({"extract", "--keep-duplicates", "-e", "555-\\d+", "a.txt", "b.txt"})
                                     << QByteArray("555-1234\n555-9876\n555-1234\n") << QByteArray() << 0
                                     << QByteArray();
    QTest::newRow("with file names") << strings({"extract", "--with-filename", "-e", "555-\\d+", "a.txt", "b.txt"})
                                     << QByteArray("a.txt:555-1234\na.txt:555-9876\nb.txt:555-1234\n") << QByteArray()
                                     << 0 << QByteArray();
    // All rows of the first query in a.txt come before its second query's rows; b.txt adds
    // nothing, because its 555-1234 and Hello were already written.
    QTest::newRow("queries in query order, per file")
        << strings({"extract", "-e", "\\d{3}-\\d{4}", "-e", "H[a-z]+", "a.txt", "b.txt"})
        << QByteArray("555-1234\n555-9876\nHello\nHow\n") << QByteArray() << 0 << QByteArray();
    // Rows follow the same order as above; Caf is last because it is the only new match from
    // b.txt, the second listed file.
    QTest::newRow("query and list files")
        << strings({"extract", "-f", "queries.txt", "--files-from", "list.txt"})
        << QByteArray("Hello\nHow\nFine\nCall\n555-1234\n555-9876\nCaf\n") << QByteArray() << 0 << QByteArray();
    QTest::newRow("query file with CR LF") << strings({"extract", "-f", "queries-crlf.txt", "b.txt"})
                                           << QByteArray("Hello\nCaf\n") << QByteArray() << 0 << QByteArray();
    // x* finds nothing in empty.txt and an empty match in b.txt; the empty row is written once,
    // and the later empty matches are duplicates.
    QTest::newRow("an empty row is a row") << strings({"extract", "-e", "x*", "empty.txt", "b.txt"}) << QByteArray("\n")
                                           << QByteArray() << 0 << QByteArray();
    // No rows at all gives status 1, not 2.
    QTest::newRow("no match") << strings({"extract", "-e", "zebra", "a.txt"}) << QByteArray() << QByteArray() << 1
                              << QByteArray();
    QTest::newRow("empty file only") << strings({"extract", "-e", "x*", "empty.txt"}) << QByteArray() << QByteArray()
                                     << 1 << QByteArray();
    // A query that gives up on a file is one line naming both; the other files and queries go on.
    QTest::newRow("a query that gives up names the file and the query")
        << strings({"extract", "-e", "(a|a)*[cd]", "-e", "H[a-z]+", "-", "a.txt"}) << QByteArray("Hello\nHow\n")
        << QByteArray("quarrow: (standard input): Matching gave up: match limit exceeded; query: (a|a)*[cd]\n") << 2
        << QByteArray(40, 'a');
    // Checked before any file is opened: the missing file is never reported.
    QTest::newRow("rejected pattern: one line, no file opened")
        << strings({"extract", "-e", "(ab", "-e", "Fine", "-e", "[b", "a.txt", "nope.txt"}) << QByteArray()
        << QByteArray("quarrow: Syntax error in regular expression at position 3: missing closing parenthesis; "
                      "query: (ab\n"
                      "quarrow: Syntax error in regular expression at position 2: missing terminating ] for "
                      "character class; query: [b\n")
        << 2 << QByteArray();
    // The missing file is reported, a.txt is still searched, and the status is 2.
    QTest::newRow("missing file") << strings({"extract", "-e", "Fine", "nope.txt", "a.txt"}) << QByteArray("Fine\n")
                                  << QByteArray("quarrow: File not found: nope.txt\n") << 2 << QByteArray();
    // Only a.txt and b.txt hold 555 numbers; the FIFO is never opened.
    QTest::newRow("a folder: its files, the pipe left out")
        << strings({"extract", "--with-filename", "-e", "555-\\d+", "."})
        << QByteArray("./a.txt:555-1234\n./a.txt:555-9876\n./b.txt:555-1234\n") << QByteArray() << 0 << QByteArray();
    QTest::newRow("blank line in a list file")
        << strings({"extract", "-e", "Fine", "--files-from", "list-with-blank.txt"}) << QByteArray("Fine\n")
        << QByteArray("quarrow: File not found: \n") << 2 << QByteArray();
    // The query list cannot be opened, so nothing is searched and a.txt gives no row.
    QTest::newRow("query file missing")
        << strings({"extract", "-f", "nope.txt", "a.txt"}) << QByteArray()
        << QByteArray("quarrow: Cannot open the list file nope.txt: No such file or directory\n") << 2 << QByteArray();
    QTest::newRow("usage error") << strings({"extract", "--bogus", "-e", "x", "a.txt"}) << QByteArray()
                                 << QByteArray("quarrow: unknown option --bogus\nTry 'quarrow --help' for more.\n") << 2
                                 << QByteArray();
    // Without -e or -f there is no query, which is a usage error with the hint line and status 2.
    QTest::newRow("no query") << strings({"extract", "a.txt"}) << QByteArray()
                              << QByteArray("quarrow: no query given (use -e PATTERN or -f QUERYFILE)\nTry 'quarrow "
                                            "--help' for more.\n")
                              << 2 << QByteArray();

    // Standard input, lists and matching options.
    const QByteArray none;
    // The hint line that every usage error adds to its message.
    const QByteArray tryHelp("Try 'quarrow --help' for more.\n");
    QTest::newRow("standard input when no file is named")
        << strings({"extract", "-e", "[a-z]+@[a-z.]+"}) << QByteArray("bob@site.com\n") << none << 0
        << QByteArray("mail bob@site.com now\n");
    // The file - is named (standard input) in rows.
    QTest::newRow("- among the files, named in rows")
        << strings({"extract", "--with-filename", "-e", "555-1234", "-", "b.txt"})
        << QByteArray("(standard input):555-1234\nb.txt:555-1234\n") << none << 0 << QByteArray("call 555-1234");
    QTest::newRow("queries from standard input")
        << strings({"extract", "-f", "-", "a.txt"}) << QByteArray("Fine\n555-9876\n") << none << 0
        << QByteArray("F[a-z]+\n\\d{3}-9\\d+\n");
    QTest::newRow("files from standard input, one per line")
        << strings({"extract", "--files-from", "-", "-e", "H[a-z]+"}) << QByteArray("Hello\nHow\n") << none << 0
        << QByteArray("b.txt\na.txt\n");
    // The NUL in the input makes it NUL-separated, so the line feed stays part of the first name:
    // odd\nname.txt is 12 bytes, plus a NUL, b.txt and a NUL, making 19.
    QTest::newRow("files from standard input, NUL-separated")
        << strings({"extract", "--files-from", "-", "--with-filename", "-e", "Odd|again"})
        << QByteArray("odd\nname.txt:Odd\nb.txt:again\n") << none << 0 << QByteArray("odd\nname.txt\0b.txt\0", 19);
    QTest::newRow("a listed name that is not UTF-8 opens")
        << strings({"extract", "--files-from", "latin1-list.txt", "-e", "Latin|Hello"}) << QByteArray("Latin\nHello\n")
        << none << 0 << none;
    // One NUL is enough to make the whole list NUL-separated, even with no NUL at the end; b.txt
    // is listed first, so again comes before Fine.
    QTest::newRow("a list file with a NUL is NUL-separated")
        << strings({"extract", "--files-from", "nul-list.txt", "-e", "again|Fine"}) << QByteArray("again\nFine\n")
        << none << 0 << none;
    // Both -f - and the file - want standard input, which can be read only once.
    QTest::newRow("standard input read once")
        << strings({"extract", "-f", "-", "-"}) << none
        << "quarrow: the standard input can be read only once (-f -, --files-from - or the file -)\n" + tryHelp << 2
        << QByteArray("x");
    QTest::newRow("queries from standard input, no file")
        << strings({"extract", "-f", "-"}) << none
        << "quarrow: no file given (name files, use --files-from LISTFILE or pipe text in)\n" + tryHelp << 2
        << QByteArray("x");
    // The pattern's É is given as UTF-8, and with -i it matches the é of b.txt.
    QTest::newRow("-i folds every letter") << strings({"extract", "-i", "-e", "CAF\xC3\x89|HELLO", "b.txt"})
                                           << QByteArray("Hello\nCaf\xC3\xA9\n") << none << 0 << none;
    // In -ie the i is a switch, and e takes the next argument, fine, as its value; -i then lets it
    // match Fine.
    QTest::newRow("-i among bundled switches, the last takes the value")
        << strings({"extract", "-ie", "fine", "a.txt"}) << QByteArray("Fine\n") << none << 0 << none;
    // --keep-duplicates is needed here, or the second file's 555-1234 would be left out as a
    // duplicate; with it, each file gives one row.
    QTest::newRow("-m: rows per file") << strings({"extract", "-m", "1", "--keep-duplicates", "-e", "555-\\d+", "a.txt",
                                                   "b.txt"})
                                       << QByteArray("555-1234\n555-1234\n") << none << 0 << none;
    // b.txt writes 555-1234; in a.txt the same number is left out as a duplicate, and 555-9876 is
    // written.
    QTest::newRow("-m counts rows written, not matches left out")
        << strings({"extract", "-m2", "-e", "555-\\d+", "b.txt", "a.txt"}) << QByteArray("555-1234\n555-9876\n") << none
        << 0 << none;
    QTest::newRow("-m 0: no rows") << strings({"extract", "-m", "0", "-e", "Fine", "a.txt"}) << none << none << 1
                                   << none;
    // The message names --max-count, the long form of -m.
    QTest::newRow("-m not a number") << strings({"extract", "-m", "ten", "-e", "Fine", "a.txt"}) << none
                                     << "quarrow: option --max-count needs a number of rows, not 'ten'\n" + tryHelp << 2
                                     << none;
    // Two rows of 8 bytes, each ending in NUL, make 18 bytes.
    QTest::newRow("-0: rows end with NUL") << strings({"extract", "-0", "-e", "555-\\d+", "a.txt"})
                                           << QByteArray("555-1234\0"
                                                         "555-9876\0",
                                                         18)
                                           << none << 0 << none;

    // Rows made from the match: templates, counts, JSON and CSV.
    QTest::newRow("-r: groups by number and $$")
        << strings({"extract", "-r", "$2-$1 $$", "-e", "(\\d{3})-(\\d{4})", "a.txt"})
        << QByteArray("1234-555 $\n9876-555 $\n") << none << 0 << none;
    // In a.txt, 555-1234 sets group 2 to 1, giving <555|1>; 555-9876 leaves group 2 unset, giving
    // <555|>. b.txt's 555-1234 expands to <555|1> again and is left out.
    QTest::newRow("-r: ${name}, an unset group is empty, the expanded row de-duplicated")
        << strings({"extract", "-r", "<${area}|$2>", "-e", "(?<area>\\d{3})-(?:(1)|\\d)", "a.txt", "b.txt"})
        << QByteArray("<555|1>\n<555|>\n") << none << 0 << none;
    QTest::newRow("-r with file names") << strings(
                                               {"extract", "--with-filename", "-r", "[$1]", "-e", "(\\w+)!", "b.txt"})
                                        << QByteArray("b.txt:[again]\n") << none << 0 << none;
    // Each row comes with its count and a tab: Hello is found in both files, so it counts 2, and
    // the rows keep the order in which they were first seen.
    QTest::newRow("-c: each row once, in first-seen order")
        << strings({"extract", "-c", "-e", "555-\\d+|H[a-z]+", "a.txt", "b.txt"})
        << QByteArray("2\tHello\n1\tHow\n2\t555-1234\n1\t555-9876\n") << none << 0 << none;
    // -m 1 lets each file write one row, 555, so the count is 2.
    QTest::newRow("-c counts the template's rows, -m caps them per file")
        << strings({"extract", "-c", "-m", "1", "-r", "$1", "-e", "(\\d{3})-\\d+", "a.txt", "b.txt"})
        << QByteArray("2\t555\n") << none << 0 << none;
    QTest::newRow("--json: place, query and groups, null for an unset one")
        << strings({"extract", "--json", "-e", "zebra", "-e", "(?<word>F)(x)?ine|555-(9)\\d+", "a.txt"})
        << QByteArray(
               "{\"path\":\"a.txt\",\"line\":1,\"column\":27,\"query\":2,\"text\":\"Fine\",\"groups\":[\"F\",null,"
               "null]}\n"
               "{\"path\":\"a.txt\",\"line\":2,\"column\":18,\"query\":2,\"text\":\"555-9876\",\"groups\":[null,"
               "null,\"9\"]}\n")
        << none << 0 << none;
    QTest::newRow("--json: columns in characters, escapes")
        << strings({"extract", "--json", "-e", "\".*"})
        << QByteArray("{\"path\":\"(standard input)\",\"line\":2,"
                      "\"column\":4,\"query\":1,\"text\":\"\\\"a\\\"\\\\\\t\","
                      "\"groups\":[]}\n")
        << none << 0 << QByteArray("x\n\xF0\x9F\x98\x80\xC3\xA9 \"a\"\\\t");
    // Text is matched by UTF-16 code units, whatever its encoding: U+1F600 is a surrogate pair.
    QTest::newRow("a character beyond U+FFFF is two code units in 8-bit text") << strings({"extract", "-e", "a..b"})
                                                                               << QByteArray("a\xF0\x9F\x98\x80"
                                                                                             "b\n")
                                                                               << none << 0
                                                                               << QByteArray("xa\xF0\x9F\x98\x80"
                                                                                             "b");
    // The input is UTF-16LE with a byte-order mark: 2 bytes of mark, 2 for a, 4 for the surrogate
    // pair and 2 for b make 10. Each . matches one code unit, so the two dots take the pair, and
    // the row comes out as UTF-8.
    QTest::newRow("a character beyond U+FFFF is two code units in UTF-16 text") << strings({"extract", "-e", "a..b"})
                                                                                << QByteArray("a\xF0\x9F\x98\x80"
                                                                                              "b\n")
                                                                                << none << 0
                                                                                << QByteArray("\xFF\xFE"
                                                                                              "a\0\x3D\xD8\x00\xDE"
                                                                                              "b\0",
                                                                                              10);
    QTest::newRow("--json: lines counted over many pieces")
        << strings({"extract", "--json", "-e", "line 29999\\b", "-e", "^  line 0", "lines.txt"})
        << QByteArray(
               "{\"path\":\"lines.txt\",\"line\":1,\"column\":1,\"query\":2,\"text\":\"  line 0\",\"groups\":[]}\n"
               "{\"path\":\"lines.txt\",\"line\":30000,\"column\":3,\"query\":1,\"text\":\"line 29999\","
               "\"groups\":[]}\n")
        << none << 0 << none;
    // Fields holding a comma or quotes are put in quotes, with each inner quote doubled, and every
    // line ends with CR LF.
    QTest::newRow("--csv: heading, quoted fields, CR LF")
        << strings({"extract", "--csv", "-e", "Fine|\"hi\", ok", "a.txt", "c,d.txt"})
        << QByteArray("path,line,column,query,text\r\na.txt,1,27,1,Fine\r\n\"c,d.txt\",1,5,1,\"\"\"hi\"\", ok\"\r\n")
        << none << 0 << none;
    // The heading is written even with no rows, and the status is still 1.
    QTest::newRow("--csv without rows: the heading, exit 1")
        << strings({"extract", "--csv", "-e", "zebra", "a.txt"}) << QByteArray("path,line,column,query,text\r\n")
        << none << 1 << none;
    QTest::newRow("--json with --csv") << strings({"extract", "--json", "--csv", "-e", "x", "a.txt"}) << none
                                       << "quarrow: --json and --csv cannot be used together\n" + tryHelp << 2 << none;
    QTest::newRow("-c with --json") << strings({"extract", "-c", "--json", "-e", "x", "a.txt"}) << none
                                    << "quarrow: --count cannot be used with --json or --csv\n" + tryHelp << 2 << none;
    // Template positions count from 1, so the $ in a$ is at position 2.
    QTest::newRow("bad template: a lone $")
        << strings({"extract", "-r", "a$", "-e", "x", "a.txt"}) << none
        << "quarrow: bad template for --replace at position 2: '$' at the end (write $$ for a dollar sign)\n" + tryHelp
        << 2 << none;
    QTest::newRow("bad template: $ before a letter")
        << strings({"extract", "-r", "$x", "-e", "x", "a.txt"}) << none
        << "quarrow: bad template for --replace at position 1: '$' must be followed by a group number, {name} or "
           "$\n" +
               tryHelp
        << 2 << none;
}

// extract_data's rows run with m_home as the home folder and their own standard input.
void TestCommandLine::extract()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    QFETCH(QByteArray, input);

    const ProcessOutcome outcome = runQuarrow(arguments, m_dir.path(), m_home.path(), {}, input);
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
}

void TestCommandLine::informationalOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start");

    // QUARROW_VERSION is a string macro pasted into the literal, so the line must match the built
    // version exactly.
    QTest::newRow("--version") << strings({"--version"}) << QByteArray("quarrow " QUARROW_VERSION "\n");
    QTest::newRow("extract --version") << strings({"extract", "--version"})
                                       << QByteArray("quarrow " QUARROW_VERSION "\n");
    QTest::newRow("--help") << strings({"--help"}) << QByteArray("Usage: quarrow ");
    QTest::newRow("-h") << strings({"-h"}) << QByteArray("Usage: quarrow ");
    QTest::newRow("extract --help") << strings({"extract", "--help"}) << QByteArray("Usage: quarrow ");
}

void TestCommandLine::informationalOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);

    const ProcessOutcome outcome = run(arguments);
    QVERIFY2(outcome.out.startsWith(start), outcome.out.constData());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // The help text must cover the extract command too, not just the top-level usage.
    if (arguments.contains(QStringLiteral("--help")))
        QVERIFY(outcome.out.contains("quarrow extract"));
}

// Rows from several pieces and far more than one output buffer, in order and complete: a number that the
// 65,536-character pieces cut in two is still one row.
void TestCommandLine::manyRowsAreAllWritten()
{
    // 200,000 words, n0 to n199999, each followed by a space; every one matches n?\d+ whole and
    // becomes its own row.
    QByteArray text;
    QByteArray expected;
    for (int i = 0; i < 200000; ++i) {
        const QByteArray number = QByteArray::number(i);
        text += "n" + number + ' ';
        expected += "n" + number + '\n';
    }
    // Indices 65535 and 65536 both hold word characters, so one number is cut by the first piece
    // boundary; without that, this test would not cover a cut.
    QVERIFY(text.at(65535) != ' ' && text.at(65536) != ' '); // a word lies across the first piece boundary
    write(QStringLiteral("numbers.txt"), text);
    // The words are all different, and --keep-duplicates keeps every row written whatever the
    // duplicate handling.
    const ProcessOutcome outcome = run(strings({"extract", "--keep-duplicates", "-e", "n?\\d+", "numbers.txt"}));
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.out.size(), expected.size());
    // QVERIFY rather than QCOMPARE, so that a failure does not print megabytes of output; the size
    // check above gives a readable difference.
    QVERIFY(outcome.out == expected);
}

void TestCommandLine::settingsAreNotTouched()
{
    // A fresh home folder, so anything the run writes there shows.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const ProcessOutcome outcome = runQuarrow(strings({"extract", "-e", "Fine", "a.txt"}), m_dir.path(), home.path());
    QCOMPARE(outcome.status, 0);
    // Hidden entries are listed too, so a settings file or folder beginning with a dot is caught.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Through the shell's pipes at both ends, as a user types it: the text piped in is the file searched.
void TestCommandLine::readsARealPipe()
{
    QProcess shell;
    shell.setWorkingDirectory(m_dir.path());
    // With sh -c, the argument after the script becomes $0, so the binary's path reaches the
    // script quoted, spaces and all.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("printf 'to bob@site.com\\nand ann@site.org\\n' | \"$0\" extract --with-filename -e "
                                "'[a-z]+@[a-z.]+' | tr a-z A-Z"),
                 QStringLiteral(QUARROW_BINARY)});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    // tr has uppercased everything, including the (standard input) name.
    QCOMPARE(shell.readAllStandardOutput(),
             QByteArray("(STANDARD INPUT):BOB@SITE.COM\n(STANDARD INPUT):ANN@SITE.ORG\n"));
    QCOMPARE(shell.exitCode(), 0);
}

// A pipe whose writer goes on writing (a log followed as it grows): the text that has come is searched at once,
// not once 64 KiB or the end have come, and a run that has its rows (-m) ends without waiting for the end.
void TestCommandLine::readsAPipeAsItsTextComes()
{
    QProcess quarrow;
    quarrow.setWorkingDirectory(m_dir.path());
    // With no file named, the run reads standard input; -m 1 lets it stop after its first row.
    quarrow.start(QStringLiteral(QUARROW_BINARY), {QStringLiteral("extract"), QStringLiteral("-m"), QStringLiteral("1"),
                                                   QStringLiteral("-e"), QStringLiteral("[a-z]+@[a-z.]+")});
    QVERIFY(quarrow.waitForStarted());
    quarrow.write("to bob@site.com\n");
    // The write channel stays open, so the child sees no end of input.
    QVERIFY(quarrow.waitForBytesWritten());
    // Waits up to 30 seconds while the pipe is still open; the run must end on its own.
    const bool ended = quarrow.waitForFinished(30000);
    // Closing the pipe afterwards lets a run that waited for the end finish, so the child is not
    // left behind.
    quarrow.closeWriteChannel();
    if (!ended)
        quarrow.waitForFinished(30000);
    // ended was taken before the pipe closed, so the test still fails if the run needed the end.
    QVERIFY2(ended, "the run waited for the end of the pipe");
    QCOMPARE(quarrow.readAllStandardOutput(), QByteArray("bob@site.com\n"));
    QCOMPARE(quarrow.readAllStandardError(), QByteArray());
    QCOMPARE(quarrow.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
