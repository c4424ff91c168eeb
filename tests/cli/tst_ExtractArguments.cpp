/*
 * Tests parseExtractArguments against a table of argument lists. Each row gives either the
 * expected one-line summary of the parsed result or the exact error text. summary() flattens the
 * parsed arguments into that line: first queries ("f:" when fromFile, "e:" otherwise), then inputs
 * ("list:" when listFile, "file:" otherwise), then the flags. Both the kind and the order of each
 * entry are therefore checked.
 */
#include "cli/ExtractArguments.h"
#include "support/QuarrowProcess.h"

#include <QTest>

namespace {
// The parsed arguments in one line: queries, inputs and options in order.
QString summary(const ExtractArguments& arguments)
{
    // All queries are listed before any input, whatever their order on the command line, so only
    // the order within each list is compared. For example, the row at 41 yields "f:q1 e:b f:q2"
    // and then "file:a.txt list:l.txt file:c.txt".
    QStringList parts;
    for (const ExtractArguments::Query& query : arguments.queries)
        parts << (query.fromFile ? QStringLiteral("f:") : QStringLiteral("e:")) + query.text;
    for (const ExtractArguments::Input& input : arguments.inputs)
        parts << (input.listFile ? QStringLiteral("list:") : QStringLiteral("file:")) + input.path;
    // The flags are appended in a fixed order, so the row at 46 expects "with-filename
    // keep-duplicates" even though the options are given the other way round.
    if (arguments.options.withFileName)
        parts << QStringLiteral("with-filename");
    if (arguments.options.keepDuplicates)
        parts << QStringLiteral("keep-duplicates");
    if (arguments.help)
        parts << QStringLiteral("help");
    return parts.join(QLatin1Char(' '));
}
} // namespace

class TestExtractArguments : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestExtractArguments::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<QString>("error");

    // An empty error means the parse must succeed, and only then is the summary compared.
    const QString ok;
    QTest::newRow("one pattern, one file") << strings({"-e", "a+", "x.txt"}) << QStringLiteral("e:a+ file:x.txt") << ok;
    QTest::newRow("queries and inputs keep their order")
        << strings({"-f", "q1", "a.txt", "-e", "b", "--files-from", "l.txt", "c.txt", "--query-file=q2"})
        << QStringLiteral("f:q1 e:b f:q2 file:a.txt list:l.txt file:c.txt") << ok;
    // An attached short value keeps its space ("-ea b" gives the pattern "a b"). A long option's
    // value starts after its first '=' ("--regexp=x=y" gives "x=y").
    QTest::newRow("attached and = values") << strings({"-ea b", "--regexp=x=y", "-fq", "--files-from=l", "f"})
                                           << QStringLiteral("e:a b e:x=y f:q list:l file:f") << ok;
    QTest::newRow("both options") << strings({"--keep-duplicates", "-e", "a", "--with-filename", "f"})
                                  << QStringLiteral("e:a file:f with-filename keep-duplicates") << ok;
    QTest::newRow("a pattern that starts with a dash")
        << strings({"-e", "-x", "f"}) << QStringLiteral("e:-x file:f") << ok;
    QTest::newRow("after -- everything is a file")
        << strings({"-e", "a", "--", "-e", "--help"}) << QStringLiteral("e:a file:-e file:--help") << ok;
    QTest::newRow("a lone dash is a file") << strings({"-e", "a", "-"}) << QStringLiteral("e:a file:-") << ok;
    QTest::newRow("empty pattern") << strings({"-e", "", "f"}) << QStringLiteral("e: file:f") << ok;
    QTest::newRow("help needs nothing else") << strings({"--help"}) << QStringLiteral("help") << ok;
    QTest::newRow("short help") << strings({"-e", "a", "-h"}) << QStringLiteral("e:a help") << ok;

    // In error rows the summary column is left empty, because parse() never compares it when an
    // error is expected.
    QTest::newRow("no query") << strings({"f"}) << QString()
                              << QStringLiteral("no query given (use -e PATTERN or -f QUERYFILE)");
    QTest::newRow("no file") << strings({"-e", "a"}) << QString()
                             << QStringLiteral("no file given (name files, use --files-from LISTFILE or pipe text in)");
    QTest::newRow("nothing at all") << QStringList() << QString()
                                    << QStringLiteral("no query given (use -e PATTERN or -f QUERYFILE)");
    // Only the first unknown option is named. Here it comes before any query or file.
    QTest::newRow("unknown long option") << strings({"--bogus", "x", "-e", "a", "f"}) << QString()
                                         << QStringLiteral("unknown option --bogus");
    QTest::newRow("unknown short option")
        << strings({"-x", "-e", "a", "f"}) << QString() << QStringLiteral("unknown option -x");
    // A value-taking option as the last argument has nothing after it to consume.
    QTest::newRow("value missing") << strings({"f", "-e"}) << QString() << QStringLiteral("option -e needs a value");
    QTest::newRow("value given to a switch") << strings({"--with-filename=yes", "-e", "a", "f"}) << QString()
                                             << QStringLiteral("option --with-filename takes no value");
}

void TestExtractArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, parsed);
    QFETCH(QString, error);

    const ParsedExtractArguments result = parseExtractArguments(arguments);
    QCOMPARE(result.error, error);
    // When an error is expected, the rest of the result is not checked.
    if (error.isEmpty())
        QCOMPARE(summary(result.arguments), parsed);
}

QTEST_GUILESS_MAIN(TestExtractArguments)
#include "tst_ExtractArguments.moc"
