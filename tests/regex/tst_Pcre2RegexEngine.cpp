#include "regex/Pcre2RegexEngine.h"

#include <QTest>

// Each match as "start:length:text", so a table shows both where the engine matched and what.
namespace {
QStringList matchesOf(RegexMatcher& matcher, const QString& text, QString* failure = nullptr)
{
    QStringList found;
    const QString error = matcher.forEachMatch(text, [&](qsizetype start, qsizetype length) {
        found << QStringLiteral("%1:%2:").arg(start).arg(length) + text.mid(start, length);
    });
    if (failure)
        *failure = error;
    else if (!error.isEmpty())
        found << QStringLiteral("failed: ") + error;
    return found;
}

QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

// The texts of matches given as "start:length:text".
QStringList textsOf(const QStringList& matches)
{
    QStringList texts;
    for (const QString& match : matches)
        texts << match.section(QLatin1Char(':'), 2);
    return texts;
}

Pcre2Limits limitsFor(bool jit)
{
    Pcre2Limits limits;
    limits.useJit = jit;
    return limits;
}
} // namespace

class TestPcre2RegexEngine : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void rejectedPatterns_data();
    void rejectedPatterns();
    void runawaySearchesEnd_data();
    void runawaySearchesEnd();
    void oneEngineServesManyMatchers();
    void raisedStopEndsASlowSearch();
    void possibleMatchesDoNotDependOnTheForm_data();
    void possibleMatchesDoNotDependOnTheForm();
    void caselessBackReferencesFoldAsLettersDo_data();
    void caselessBackReferencesFoldAsLettersDo();
    void charactersBeyondU_FFFF_data();
    void charactersBeyondU_FFFF();
};

// Every case runs under the JIT and under the interpreter, which must agree.
void TestPcre2RegexEngine::matches_data()
{
    QTest::addColumn<bool>("jit");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QString sentences = QStringLiteral("Hello there. How are you?  Fine, thanks!Bye");
    struct Case {
        const char* name;
        QString pattern;
        QString text;
        QStringList expected;
    };
    const QList<Case> cases = {
        // Empty matches advance one code unit, as ECMAScript global matching does.
        {"a* on baaac",
         QStringLiteral("a*"),
         QStringLiteral("baaac"),
         {QStringLiteral("0:0:"), QStringLiteral("1:3:aaa"), QStringLiteral("4:0:"), QStringLiteral("5:0:")}},
        {"x* on empty text", QStringLiteral("x*"), QString(), {QStringLiteral("0:0:")}},
        {"\\b on empty text", QStringLiteral("\\b"), QString(), {}},
        {"\\b on two words",
         QStringLiteral("\\b"),
         QStringLiteral("ab cd"),
         {QStringLiteral("0:0:"), QStringLiteral("2:0:"), QStringLiteral("3:0:"), QStringLiteral("5:0:")}},
        // PCRE2's start-up optimisations would take the look-ahead's unit for the match's first and find nothing.
        {"look-ahead first, then an optional item",
         QStringLiteral("(?=a)a?a"),
         QStringLiteral("xa"),
         {QStringLiteral("1:1:a")}},
        {"look-ahead first, one mark in the text",
         QStringLiteral("(?=\\.)\u00e9?\\."),
         QStringLiteral("ab\r\n-.B"),
         {QStringLiteral("5:1:.")}},
        {"empty pattern",
         QString(),
         QStringLiteral("ab"),
         {QStringLiteral("0:0:"), QStringLiteral("1:0:"), QStringLiteral("2:0:")}},
        {"empty alternative first",
         QStringLiteral("|b"),
         QStringLiteral("b"),
         {QStringLiteral("0:0:"), QStringLiteral("1:0:")}},
        {"non-overlapping",
         QStringLiteral("aa"),
         QStringLiteral("aaaaa"),
         {QStringLiteral("0:2:aa"), QStringLiteral("2:2:aa")}},
        {"case-sensitive", QStringLiteral("abc"), QStringLiteral("ABC abc Abc"), {QStringLiteral("4:3:abc")}},
        // A pattern may ask for the interpreter itself.
        {"(*NO_JIT) verb",
         QStringLiteral("(*NO_JIT)b+"),
         QStringLiteral("abbc b"),
         {QStringLiteral("1:2:bb"), QStringLiteral("5:1:b")}},
        // Anchors: only the very start and the very end of the text.
        {"$ not before a final line feed", QStringLiteral("a$"), QStringLiteral("a\n"), {}},
        {"$ at the very end", QStringLiteral("a$"), QStringLiteral("a\na"), {QStringLiteral("2:1:a")}},
        {"^ not after a line feed", QStringLiteral("^a"), QStringLiteral("a\na"), {QStringLiteral("0:1:a")}},
        {"dot stops at a line feed", QStringLiteral("a."), QStringLiteral("a\nab"), {QStringLiteral("2:2:ab")}},
        {"dot takes a carriage return", QStringLiteral("a."), QStringLiteral("a\r"), {QStringLiteral("0:2:a\r")}},
        // Code-unit mode: a lone half of a surrogate pair is a character like any other.
        {"dot over a surrogate pair",
         QStringLiteral("."),
         units({0xD83D, 0xDE00}),
         {QStringLiteral("0:1:") + units({0xD83D}), QStringLiteral("1:1:") + units({0xDE00})}},
        {"lone high surrogate",
         QStringLiteral("x.y"),
         units({u'x', 0xD83D, u'y'}),
         {QStringLiteral("0:3:") + units({u'x', 0xD83D, u'y'})}},
        {"\\d and \\s",
         QStringLiteral("\\d+\\s"),
         QStringLiteral("a12 b345\tc6"),
         {QStringLiteral("1:3:12 "), QStringLiteral("5:4:345\t")}},
        {"counted repetition",
         QStringLiteral("a{2,}"),
         QStringLiteral("a aa aaa"),
         {QStringLiteral("2:2:aa"), QStringLiteral("5:3:aaa")}},
        // The library's examples, with the meaning each description gives.
        {"first word from each sentence",
         QStringLiteral("(^|([\\.!\\?] +))([a-zA-Z]+)"),
         sentences,
         {QStringLiteral("0:5:Hello"), QStringLiteral("11:5:. How"), QStringLiteral("24:7:?  Fine")}},
        {"last word in each sentence",
         QStringLiteral("[a-z]+(?=[\\.!\\?])"),
         sentences,
         {QStringLiteral("6:5:there"), QStringLiteral("21:3:you"), QStringLiteral("33:6:thanks")}},
        {"first word from each line",
         QStringLiteral("^\\s*([a-zA-Z0-9]+)"),
         QStringLiteral("  ab1 cd\nef"),
         {QStringLiteral("0:5:  ab1")}},
        {"HTML tag pair, lazy and back-referenced",
         QStringLiteral("<([A-Z][A-Z0-9]*)\\b[^>]*>(.*?)</\\1>"),
         QStringLiteral("<B>x</B><B>y</B> <I a=1>z</I> <B>w</I> <BR>v</BR"),
         {QStringLiteral("0:8:<B>x</B>"), QStringLiteral("8:8:<B>y</B>"), QStringLiteral("17:12:<I a=1>z</I>")}},
        {"date in mm/dd/yyyy format",
         QStringLiteral("^(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d$"),
         QStringLiteral("12/31/1999"),
         {QStringLiteral("0:10:12/31/1999")}},
        {"date with a line feed after it",
         QStringLiteral("^(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d$"),
         QStringLiteral("12/31/1999\n"),
         {}},
        {"date out of range",
         QStringLiteral("^(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d$"),
         QStringLiteral("13/31/1999"),
         {}},
        {"e-mail address",
         QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$"),
         QStringLiteral("JO.E@EXAMPLE.COM"),
         {QStringLiteral("0:16:JO.E@EXAMPLE.COM")}},
        {"e-mail address in lower case",
         QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$"),
         QStringLiteral("jo@example.com"),
         {}},
        {"numeric range in",
         QStringLiteral("^([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])$"),
         QStringLiteral("255"),
         {QStringLiteral("0:3:255")}},
        {"numeric range out",
         QStringLiteral("^([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])$"),
         QStringLiteral("256"),
         {}},
        {"floating point number",
         QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?$"),
         QStringLiteral("-1.5e+10"),
         {QStringLiteral("0:8:-1.5e+10")}},
    };
    for (bool jit : {true, false}) {
        for (const Case& c : cases) {
            QTest::addRow("%s, %s", jit ? "jit" : "interpreter", c.name) << jit << c.pattern << c.text << c.expected;
        }
    }
}

void TestPcre2RegexEngine::matches()
{
    QFETCH(bool, jit);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    Pcre2RegexEngine engine(limitsFor(jit));
    RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY2(compiled.matcher, qPrintable(compiled.error));
    QCOMPARE(compiled.error, QString());
    // Some patterns also have a form without start-up optimisations that takes turns with the first one
    // for a few searches: every search gives the same matches.
    for (int search = 0; search < 12; ++search)
        QCOMPARE(matchesOf(*compiled.matcher, text), expected);
}

void TestPcre2RegexEngine::rejectedPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("error");

    QTest::newRow("unclosed group") << QStringLiteral("(ab")
                                    << QStringLiteral("Syntax error in regular expression at position 3: missing "
                                                      "closing parenthesis");
    QTest::newRow("nothing to repeat") << QStringLiteral("*a")
                                       << QStringLiteral("Syntax error in regular expression at position 0: quantifier "
                                                         "does not follow a repeatable item");
    QTest::newRow("counts out of order")
        << QStringLiteral("a{3,1}")
        << QStringLiteral("Syntax error in regular expression at position 5: numbers out of order in {} quantifier");
    // Code-unit mode cannot be left: a text may begin or end inside a surrogate pair.
    QTest::newRow("UTF mode asked for")
        << QStringLiteral("(*UTF)a")
        << QStringLiteral("Syntax error in regular expression at position 6: using UTF is disabled by the "
                          "application");
}

void TestPcre2RegexEngine::rejectedPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, error);

    Pcre2RegexEngine engine;
    const RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY(!compiled.matcher);
    QCOMPARE(compiled.error, error);
    // The place is also given apart, for a window that marks it in the pattern.
    QCOMPARE(QStringLiteral("at position %1:").arg(compiled.errorOffset), error.section(u' ', 5, 7));
}

// A pattern that backtracks without end gives a failure instead of hanging. The limits count work, not time,
// so the outcome is the same on any machine.
void TestPcre2RegexEngine::runawaySearchesEnd_data()
{
    QTest::addColumn<bool>("jit");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("failure");

    for (bool jit : {true, false}) {
        const char* mode = jit ? "jit" : "interpreter";
        // From the first start position on the work doubles with every letter.
        QTest::addRow("%s, exponential", mode)
            << jit << QStringLiteral("(a|a)*[cd]") << QStringLiteral("Matching gave up: match limit exceeded");
        // The engine sees at once that no c is in the text.
        QTest::addRow("%s, required letter missing", mode) << jit << QStringLiteral("(a|b)*c") << QString();
    }
}

void TestPcre2RegexEngine::runawaySearchesEnd()
{
    QFETCH(bool, jit);
    QFETCH(QString, pattern);
    QFETCH(QString, failure);

    Pcre2RegexEngine engine(limitsFor(jit));
    RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY(compiled.matcher);
    // A second search may run the pattern's other form (see matches()); it must end the same way.
    for (int search = 0; search < 2; ++search) {
        QString error;
        const QStringList found = matchesOf(*compiled.matcher, QString(60000, QLatin1Char('a')), &error);
        QCOMPARE(found, QStringList());
        QCOMPARE(error, failure);
    }

    // The engine is usable again after a failure.
    RegexEngine::Compiled plain = engine.compile(QStringLiteral("b+"));
    QCOMPARE(matchesOf(*plain.matcher, QStringLiteral("abba")), QStringList{QStringLiteral("1:2:bb")});
}

// Matchers share the engine's match data: one after another, each sees its own matches.
void TestPcre2RegexEngine::oneEngineServesManyMatchers()
{
    Pcre2RegexEngine engine;
    RegexEngine::Compiled digits = engine.compile(QStringLiteral("\\d+"));
    RegexEngine::Compiled words = engine.compile(QStringLiteral("[a-z]+"));
    const QString text = QStringLiteral("ab12cd345");
    QCOMPARE(matchesOf(*digits.matcher, text), (QStringList{QStringLiteral("2:2:12"), QStringLiteral("6:3:345")}));
    QCOMPARE(matchesOf(*words.matcher, text), (QStringList{QStringLiteral("0:2:ab"), QStringLiteral("4:2:cd")}));
    QCOMPARE(matchesOf(*digits.matcher, text.mid(3)),
             (QStringList{QStringLiteral("0:1:2"), QStringLiteral("3:3:345")}));
}

// A search whose work grows with the square of the text (every start position scans to the end) is slow
// but not a failure; the stop flag ends it between two calls of the engine.
void TestPcre2RegexEngine::raisedStopEndsASlowSearch()
{
    Pcre2RegexEngine engine;
    RegexEngine::Compiled compiled = engine.compile(QStringLiteral("(a|b)*[cd]"));
    // Without the stop the search would go on for minutes and then find the second c.
    const QString text = QStringLiteral("c") + QString(200000, QLatin1Char('a')) + QStringLiteral("xc");
    std::atomic<bool> stop{false};
    QStringList found;
    const SegmentSearch outcome = compiled.matcher->search(
        TextSegment{text, 0, true, true},
        [&](qsizetype start, qsizetype length) {
            found << QStringLiteral("%1:").arg(start) + text.mid(start, length);
            stop = true;
        },
        &stop);
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.resumeAt, 1);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(found, QStringList{QStringLiteral("0:c")});
}

void TestPcre2RegexEngine::possibleMatchesDoNotDependOnTheForm_data()
{
    QTest::addColumn<bool>("jit");
    QTest::newRow("JIT") << true;
    QTest::newRow("interpreter") << false;
}

// A pattern that may also run without PCRE2's start-up optimisations (a start bitmap, no required character)
// and whose plain form sees a possible match where the optimised one rules the start out: at the end of a
// piece, "é" could begin "é+ß" for the look-ahead, but no match begins with "é". Every search, whichever form
// its turn or the trial's choice gives it, must resume where the optimised form does (the row order and the
// match-length limit depend on it).
void TestPcre2RegexEngine::possibleMatchesDoNotDependOnTheForm()
{
    QFETCH(bool, jit);
    Pcre2RegexEngine engine(limitsFor(jit));
    RegexEngine::Compiled compiled = engine.compile(QStringLiteral("(?!\u00e9+\u00df)[\u00ffx]"));
    QVERIFY(compiled.matcher);
    const QString text = QStringLiteral("ax\u00e9");
    for (int search = 0; search < 300; ++search) {
        QStringList found;
        const SegmentSearch outcome =
            compiled.matcher->search(TextSegment{text, 0, true, false},
                                     [&](qsizetype start, qsizetype length) { found << text.mid(start, length); });
        QCOMPARE(found, QStringList{QStringLiteral("x")});
        QCOMPARE(outcome.resumeAt, 3);
    }
}

// The text is searched as UTF-16 code units: a character beyond U+FFFF is the two halves of a surrogate pair.
// Under caseless matching a back-reference takes a letter in either case as a literal letter does, beyond ASCII
// too (PCRE2 10.42's JIT folds only ASCII letters in back-references).
void TestPcre2RegexEngine::caselessBackReferencesFoldAsLettersDo_data()
{
    QTest::addColumn<bool>("jit");
    QTest::newRow("JIT") << true;
    QTest::newRow("interpreter") << false;
}

void TestPcre2RegexEngine::caselessBackReferencesFoldAsLettersDo()
{
    QFETCH(bool, jit);
    Pcre2RegexEngine engine(limitsFor(jit), Pcre2Options{false, true});
    const QString text = QStringLiteral("\u00C9\u00E9 \u03C3\u03A3 aA \u0436\u0416x");
    const QStringList expected{QStringLiteral("0:2:\u00C9\u00E9"), QStringLiteral("3:2:\u03C3\u03A3"),
                               QStringLiteral("6:2:aA"), QStringLiteral("9:2:\u0436\u0416")};
    for (const QString& pattern : {QStringLiteral("(\\w)\\1"), QStringLiteral("(?<c>\\w)\\k<c>")}) {
        RegexEngine::Compiled compiled = engine.compile(pattern);
        QVERIFY2(compiled.matcher, qPrintable(compiled.error));
        QCOMPARE(matchesOf(*compiled.matcher, text), expected);
    }
    // The literal letter folds the same way.
    RegexEngine::Compiled literal = engine.compile(QStringLiteral("\u00E9\u00E9"));
    QCOMPARE(matchesOf(*literal.matcher, text), QStringList{expected.first()});
}

void TestPcre2RegexEngine::charactersBeyondU_FFFF_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("utf16");

    const QString smile = units({0xD83D, 0xDE00});
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    QTest::newRow("any character") << QStringLiteral(".") << smile << QStringList{high, low};
    QTest::newRow("any character between two")
        << QStringLiteral("a.b") << QStringLiteral("a") + smile + QStringLiteral("b") << QStringList{};
    QTest::newRow("negated class") << QStringLiteral("[^a]") << smile << QStringList{high, low};
    QTest::newRow("counted repetition") << QStringLiteral(".{2}") << smile + smile << QStringList{smile, smile};
    QTest::newRow("grapheme cluster") << QStringLiteral("\\X") << smile << QStringList{high, low};
    QTest::newRow("empty matches") << QString() << smile << QStringList{{}, {}, {}};
    QTest::newRow("other characters") << QStringLiteral(".") << QStringLiteral("\u00E9\u4E2D")
                                      << QStringList{QStringLiteral("\u00E9"), QStringLiteral("\u4E2D")};
}

void TestPcre2RegexEngine::charactersBeyondU_FFFF()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, utf16);

    Pcre2RegexEngine engine(limitsFor(true));
    const RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY(compiled.matcher);
    QCOMPARE(textsOf(matchesOf(*compiled.matcher, text)), utf16);
}

QTEST_GUILESS_MAIN(TestPcre2RegexEngine)
#include "tst_Pcre2RegexEngine.moc"
