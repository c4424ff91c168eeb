#include "regex/JitFaults.h"

#include <QTest>

// Which patterns PCRE2's JIT would search differently depending on the start positions a call tried before. A
// pattern read as without a fault when it has one would give rows that change with the cutting of its search, so
// every spelling of the constructs counts, and what the reading cannot follow counts as a fault.
class TestJitFaults : public QObject {
    Q_OBJECT
private slots:
    void readsPatterns_data();
    void readsPatterns();
};

void TestJitFaults::readsPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("staleCaptures");
    QTest::addColumn<bool>("skippedStarts");
    QTest::addColumn<bool>("backReference");

    const auto row = [](const char* name, const QString& pattern, bool staleCaptures, bool skippedStarts,
                        bool backReference = false) {
        QTest::newRow(name) << pattern << staleCaptures << skippedStarts << backReference;
    };
    // Capturing groups repeated possessively.
    row("group *+", QStringLiteral("(\\w)*+X|A"), true, false);
    row("named group {0,}+", QStringLiteral("(?<n>\\w){0,}+"), true, false);
    row("capture inside a possessive group", QStringLiteral("(?:a(b))++"), true, false);
    row("possessive group without captures", QStringLiteral("(?:ab)*+c"), false, false);
    row("possessive item after a group", QStringLiteral("(a)b*+"), false, false);
    // Lazy iterators inside atomic groups.
    row("atomic group", QStringLiteral("(?>.+?b)x"), false, true);
    row("atomic group in its long spelling", QStringLiteral("(*atomic:\\w*?b)x"), false, true);
    row("lazy count in a nested group", QStringLiteral("(?>a(?:[bc]{2,}?)d)"), false, true);
    row("lazy group inside", QStringLiteral("(?>(?:ab)+?c)"), false, true);
    row("possessively repeated group", QStringLiteral("(?:.+?b){1}+x"), false, true);
    row("(?U) makes every quantifier lazy", QStringLiteral("(?U)(?>.+b)x"), false, true);
    row("both", QStringLiteral("(?>(a+?))*+"), true, true);
    row("alternatives and an iterator in an atomic group", QStringLiteral("(?>\\S*|\\s)\\B"), false, true);
    row("alternatives without an iterator in an atomic group", QStringLiteral("(?>\\S|\\s)\\B"), false, false);
    row("lazy outside the atomic group", QStringLiteral("a+?(?>b+)c"), false, false);
    row("greedy inside", QStringLiteral("(?>.+b)x"), false, false);
    row("look-ahead is not read as atomic", QStringLiteral("(?=.+?b)x"), false, false);
    // Iterators after alternatives that may get shorter.
    row("shorter alternative, then an iterator", QStringLiteral("(?:a\\s|a)c*\\b"), false, true);
    row("nested and empty alternatives", QStringLiteral("(?:(?:ab|a)|)\\w+?"), false, true);
    row("counted alternatives", QStringLiteral("(\\d{2}|\\d)x{2,}"), false, true);
    row("back-reference of unknown length", QStringLiteral("(a)(?:\\1|b)c+"), false, true, true);
    row("alternatives that grow", QStringLiteral("(^|([\\.!\\?] +))([a-zA-Z]+)"), false, false);
    row("alternatives of one length", QStringLiteral("(?:ab|\\x{41}\\x42|[ab]\\d|\\Qa.\\E)c*"), false, false);
    row("shorter alternative, bounded repeat after", QStringLiteral("(?:ab|a)c{1,3}"), false, false);
    // Back-references in every spelling; a code point or a call is none.
    row("back-references", QStringLiteral("(?<n>a)\\g{-1}"), false, false, true);
    row("named back-reference", QStringLiteral("(?P<n>a)(?P=n)"), false, false, true);
    row("\\k", QStringLiteral("(?<n>a)\\k<n>"), false, false, true);
    row("code points and a call", QStringLiteral("(a)\\x{31}\\o{1}(?1)"), false, false, false);
    // Read whole: escapes, classes, quoting, option settings and calls are not groups or quantifiers.
    row("escaped brackets", QStringLiteral("\\(?>.+?\\)x"), false, false);
    row("class", QStringLiteral("[(?>]+?x"), false, false);
    row("quoted", QStringLiteral("\\Q(?>a+?)\\E"), false, false);
    row("option setting and call", QStringLiteral("(?i)(a)(?1)+?"), false, false);
    // Patterns searched every day keep the JIT with its start-up optimisations (one with a back-reference leaves the
    // JIT only under caseless matching).
    for (const QString& common : {QStringLiteral("[\\.!\\?] +[A-Z][a-z]+"), QStringLiteral("\\b[a-z]{12,}\\b"),
                                  QStringLiteral("(?i)\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}\\b"),
                                  QStringLiteral("<([A-Z][A-Z0-9]*)\\b[^>]*>(.*?)</\\1>"),
                                  QStringLiteral("(?<![\\w.])[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?\\b")})
        QTest::addRow("common: %s", qPrintable(common))
            << common << false << false << common.contains(QLatin1String("\\1"));
    // Not followed: extended mode.
    row("extended mode", QStringLiteral("(?x) a+ # (?>"), true, true, true);
}

void TestJitFaults::readsPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(bool, staleCaptures);
    QFETCH(bool, skippedStarts);
    QFETCH(bool, backReference);
    const JitFaults faults = jitFaults(pattern);
    QCOMPARE(faults.staleCaptures, staleCaptures);
    QCOMPARE(faults.skippedStarts, skippedStarts);
    QCOMPARE(faults.backReference, backReference);
}

QTEST_GUILESS_MAIN(TestJitFaults)
#include "tst_JitFaults.moc"
