#include "regex/MatchStart.h"

#include <QTest>

// What the reading of a pattern concludes about where its matches start. A condition read too strictly would
// lose rows (the search skips a place where a match starts), so every construct it does not know must give
// none, or no condition at all.
namespace {
QString unitText(unsigned bucket)
{
    if (bucket > 0x20 && bucket < 0x7F && bucket != '\\' && bucket != '-' && bucket != ']')
        return QString(QChar(bucket));
    return QStringLiteral("\\x%1").arg(bucket, 2, 16, QLatin1Char('0'));
}

// A class as its ranges: [a-z_], [\x00-/].
QString setText(const UnitBuckets& set)
{
    QString text = QStringLiteral("[");
    for (unsigned b = 0; b < 256; ++b) {
        if (!set.test(b))
            continue;
        unsigned high = b;
        while (high + 1 < 256 && set.test(high + 1))
            ++high;
        text += unitText(b);
        if (high > b)
            text += (high > b + 1 ? QStringLiteral("-") : QString()) + unitText(high);
        b = high;
    }
    return text + QLatin1Char(']');
}

QString shapesText(const std::optional<std::vector<MatchStartShape>>& shapes)
{
    if (!shapes)
        return QStringLiteral("none");
    QStringList all;
    for (const MatchStartShape& shape : *shapes) {
        if (shape.textStartOnly) {
            all << QStringLiteral("text start");
            continue;
        }
        QStringList parts;
        if (shape.before)
            parts << QStringLiteral("after ") + setText(*shape.before);
        for (const UnitBuckets& set : shape.head)
            parts << setText(set);
        if (shape.run)
            parts << QStringLiteral("run %1{%2,}").arg(setText(*shape.run)).arg(shape.runMin);
        if (shape.follower)
            parts << QStringLiteral("then ") + setText(*shape.follower);
        all << parts.join(QLatin1Char(' '));
    }
    return all.join(QStringLiteral(" | "));
}
} // namespace

class TestMatchStart : public QObject {
    Q_OBJECT
private slots:
    void readsPatterns_data();
    void readsPatterns();
};

void TestMatchStart::readsPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseless");
    QTest::addColumn<QString>("shapes");

    const auto row = [](const char* name, const char* pattern, const char* shapes, bool caseless = false) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << caseless << QString::fromUtf8(shapes);
    };
    // Places at the start, runs and what ends them.
    row("sentence start", "[\\.!\\?] +[A-Z][a-z]+", "[!.?] run [\\x20]{1,} then [A-Z]");
    row("long word", "\\b[a-z]{12,}\\b",
        "after [\\x00-/:-@[-^`{-\\xff] [a-z] run [a-z]{11,} then [\\x00-/:-@[-^`{-\\xff]");
    row("date", "(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d",
        "[01] [0-9] [\\x20\\x2d-/] [0-3] [0-9] [\\x20\\x2d-/] [12] [09] [0-9] [0-9]");
    row("run then look-ahead", "[a-z]+(?=[\\.!\\?])", "run [a-z]{1,} then [!.?]");
    row("e-mail address", "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+", "run [%+\\x2d.0-9A-Z_a-z]{1,} then [@]");
    row("start of text or a mark", "(^|([\\.!\\?] +))([a-zA-Z]+)", "text start | [!.?] run [\\x20]{1,} then [A-Za-z]");
    row("\\A", "\\Aab", "text start");
    row("line start", "(?m)^\\s*(\\w+)",
        "after [\\x0a] run [\\x09-\\x0d\\x20\\x80-\\xff]{0,} then [0-9A-Z_a-z\\x80-\\xff]");
    row("look-behind of one class", "(?<![\\w.])[-+]?\\d",
        "after [\\x00-\\x2d/:-@[-^`{-\\xff] run [+\\x2d]{0,} then [0-9]");
    row("look-behind of one unit", "(?<=x)\\d", "after [x] [0-9]");
    row("alternatives of one length", "cat|dog", "[cd] [ao] [gt]");
    row("alternatives of their own", "ab|c+", "[a] [b] | run [c]{1,}");
    row("fixed repeat of a group", "(ab){2}c", "[a] [b] [a] [b] [c]");
    row("repeated group: its first turn", "(ab)+c", "[a] [b]");
    row("word edge inside", "a\\b ", "[a] [\\x20]");
    row("look-ahead at the end", "a(?=b)", "[a] [b]");
    row("quoted text", "\\Q.*\\E+", "[.] run [*]{1,}");
    row("negated class", "[^a-z]x", "[\\x00-`{-\\xff] [x]");
    // In a class, quoted text's last unit may start a range and its first end one; a quoted - is itself; \E and an
    // empty \Q\E are nothing, so a ] or ^ after them is still the class's first.
    row("range from quoted text", "[\\Qabc\\E-z]+", "run [a-z]{1,}");
    row("range from a quoted unit", "[\\Qa\\E-z]+", "run [a-z]{1,}");
    row("range to quoted text", "[+-\\Qaz\\E]", "[+-az]");
    row("quoted -", "[a\\Q-\\Ez]", "[\\x2daz]");
    row("] first after \\Q\\E", "[\\Q\\E]a]", "[\\x5da]");
    row("^ after \\E", "[\\E^a]b", "[\\x00-`b-\\xff] [b]");
    row("escapes in a class", "[\\x41-\\x{43}\\t\\]]", "[\\x09A-C\\x5d]");
    row("units beyond 255 share a bucket", "[\\x{100}-\\x{2000}]z", "[\\xff] [z]");
    row("back-reference ends the reading", "(a)\\1", "[a]");
    row("option setting", "(?s)a.b", "[a] [\\x00-\\xff] [b]");
    // Caseless matching takes the other case, and units beyond ASCII (which may fold to ASCII letters).
    row("caseless engine", "k[0-9]", "[Kk\\x80-\\xff] [0-9]", true);
    row("caseless inside the pattern", "(?i)k\\d", "[Kk\\x80-\\xff] [0-9]");
    row("caseless unit beyond ASCII", "(?i)\\x{212a}", "[A-Za-z\\x80-\\xff]");
    row("caseless word edge is not read", "\\b[a-z]+\\b", "[A-Za-z\\x80-\\xff] run [A-Za-z\\x80-\\xff]{0,}", true);
    // Patterns whose matches may start anywhere, or that the reading does not know.
    row("empty alternative", "a|", "none");
    row("may match nothing", "\\d*", "none");
    row("optional first group", "(ab)?c", "none");
    row("extended mode", "(?x)a b", "none");
    row("verb", "(*UCP)a", "none");
    row("POSIX class", "[[:alpha:]]+", "none");
    row("\\G", "\\Ga", "none");
    row("condition", "(?(1)a|b)", "none");
    row("recursion", "a(?R)?", "none");
    row("back-reference first", "\\1a", "none");
    row("optional line break first", "\\R?x", "none");
    row("brace that is not a quantifier", "a{,3}", "none");
    row("too many ways, merged", "\\b([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\b",
        "after [\\x00-/:-@[-^`{-\\xff] [0-9] [\\x00-@[-^`{-\\xff]");
    row("too many ways, merged into nothing", "a|bc|d+|e+f|gh+", "none");
}

void TestMatchStart::readsPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(bool, caseless);
    QFETCH(QString, shapes);
    QCOMPARE(shapesText(matchStartShapes(pattern, caseless)), shapes);
}

QTEST_GUILESS_MAIN(TestMatchStart)
#include "tst_MatchStart.moc"
