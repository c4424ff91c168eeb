#include "regex/LineLiteral.h"

#include <QTest>

// Which patterns may be searched line by line, and for which mark: a pattern read wrongly here would lose rows
// (a match that holds a line feed, or one without the mark), so every construct it does not know gives none.
class TestLineLiteral : public QObject {
    Q_OBJECT
private slots:
    void readsPatterns_data();
    void readsPatterns();
};

void TestLineLiteral::readsPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("unit"); // empty: none

    const auto row = [](const char* name, const QString& pattern, const QString& unit) {
        QTest::newRow(name) << pattern << unit;
    };
    // What may be searched by lines, and the rarest mark every match holds.
    row("e-mail address", QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"), QStringLiteral("@"));
    row("escaped mark", QStringLiteral("\\w+\\.\\w+"), QStringLiteral("."));
    row("rarest of several", QStringLiteral("\\d+,\\d+;"), QStringLiteral(";"));
    row("mark repeated at least once", QStringLiteral("a=+b"), QStringLiteral("="));
    row("mark with {2,}", QStringLiteral("a:{2,}b"), QStringLiteral(":"));
    row("groups and inner alternation", QStringLiteral("(?:ab|cd)(x|y)?#(?<n>\\d)(?>z+)"), QStringLiteral("#"));
    row("dot and \\N", QStringLiteral(".+/\\N"), QStringLiteral("/"));
    row("range that stops before the line feed", QStringLiteral("[!-~\\t]+!"), QStringLiteral("!"));
    row("lazy and possessive", QStringLiteral("a+?=b*+c"), QStringLiteral("="));
    row("underscore", QStringLiteral("[a-z]+_[a-z]+"), QStringLiteral("_"));
    row("start of text and word edges", QStringLiteral("^\\bk\\B~"), QStringLiteral("~"));
    // No mark that every match holds.
    row("letters only", QStringLiteral("[a-z]+ing"), QString());
    row("mark made optional", QStringLiteral("a@?b"), QString());
    row("mark repeated from none", QStringLiteral("a@*b"), QString());
    row("mark with {0,2}", QStringLiteral("a@{0,2}b"), QString());
    row("mark inside a group", QStringLiteral("(a@b)"), QString());
    row("alternation at the top", QStringLiteral("a@b|c"), QString());
    row("space is too common", QStringLiteral("a b"), QString());
    // Matches that may hold a line feed, or constructs left alone.
    row("white space", QStringLiteral("\\s@"), QString());
    row("negated class", QStringLiteral("[^x]@"), QString());
    row("negated escapes", QStringLiteral("\\D@|\\W@"), QString());
    row("line feed escape", QStringLiteral("a\\n@"), QString());
    row("line feed itself", QStringLiteral("a\n@"), QString());
    row("range over the line feed", QStringLiteral("[\\t-\\r]@"), QString());
    row("range by literals over the line feed", QStringLiteral("[\x01-~]@"), QString());
    row("POSIX class", QStringLiteral("[[:space:]]@"), QString());
    row("code point escape", QStringLiteral("\\x{a}@"), QString());
    row("end anchor", QStringLiteral("a@$"), QString());
    row("end of text", QStringLiteral("a@\\z"), QString());
    row("look-ahead", QStringLiteral("a@(?=b)"), QString());
    row("look-behind", QStringLiteral("(?<=a)@"), QString());
    row("option inside", QStringLiteral("(?s).@"), QString());
    row("verb", QStringLiteral("(*CR)a@"), QString());
    row("back-reference", QStringLiteral("(a)@\\1"), QString());
    row("named back-reference", QStringLiteral("(?P<n>a)@(?P=n)"), QString());
    row("\\Q quoting", QStringLiteral("\\Q@\\E"), QString());
    row("\\K", QStringLiteral("a\\K@"), QString());
    row("unclosed class", QStringLiteral("[a@"), QString());
    row("braces not a quantifier", QStringLiteral("a{x}@"), QString());
}

void TestLineLiteral::readsPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, unit);
    const std::optional<char16_t> read = lineLiteral(pattern, false);
    QCOMPARE(read ? QString(QChar(*read)) : QString(), unit);
    // Where . may take a line feed, a pattern with . or \N is left alone.
    if (pattern.contains(QLatin1Char('.')) && !pattern.contains(QLatin1Char('[')) &&
        !pattern.contains(QStringLiteral("\\.")))
        QVERIFY(!lineLiteral(pattern, true));
}

QTEST_GUILESS_MAIN(TestLineLiteral)
#include "tst_LineLiteral.moc"
