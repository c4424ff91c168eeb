#include "extract/PieceSearch.h"
#include "extract/PlainQueryScan.h"
#include "regex/Pcre2RegexEngine.h"

#include <QTest>

// A text searched piece by piece must give exactly the matches of one search of the whole text in memory.
namespace {
QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

// Each match as "start:text", so the lists show both where and what.
QStringList wholeTextMatches(RegexMatcher& matcher, const QString& text)
{
    QStringList found;
    const QString failure = matcher.forEachMatch(text, [&](qsizetype start, qsizetype length) {
        found << QStringLiteral("%1:").arg(start) + text.mid(start, length);
    });
    if (!failure.isEmpty())
        found << QStringLiteral("failed: ") + failure;
    return found;
}

// How the last piece is handed over: as any other and then the end, or as the last piece.
enum class LastPiece { ThenFinish, AsLast };

// The text cut at the given offsets and handed over piece by piece.
QStringList pieceMatches(RegexMatcher& matcher, const QString& text, const QList<int>& cuts,
                         qsizetype maxMatchLength = kMaxMatchLength, LastPiece last = LastPiece::ThenFinish)
{
    QStringList found;
    PieceSearch search({&matcher}, nullptr, maxMatchLength);
    const PieceSearch::Events events{
        [&](int, qint64 start, QStringView match) { found << QStringLiteral("%1:").arg(start) + match.toString(); },
        [&](int, const QString& failure) { found << QStringLiteral("failed: ") + failure; }};
    qsizetype position = 0;
    for (int cut : cuts) {
        search.add(QStringView(text).sliced(position, cut - position), events);
        position = cut;
    }
    if (last == LastPiece::AsLast) {
        search.addLast(QStringView(text).sliced(position), events);
    } else {
        search.add(QStringView(text).sliced(position), events);
    }
    search.finish(events);
    return found;
}

QList<int> everyUnit(qsizetype size)
{
    QList<int> cuts;
    for (int cut = 1; cut < size; ++cut)
        cuts << cut;
    return cuts;
}
} // namespace

class TestPieceSearch : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheWholeText_data();
    void sameAsTheWholeText();
    void overLongMatchIsOneFailure();
    void queriesKeepTheirOwnPlaces();
    void rowsOfOneLoopOfCalls_data();
    void rowsOfOneLoopOfCalls();
    void plainTextsFoundByOneScan_data();
    void plainTextsFoundByOneScan();
};

// Each case runs with the text cut where the name says and cut after every code unit, under the JIT and
// under the interpreter.
void TestPieceSearch::sameAsTheWholeText_data()
{
    QTest::addColumn<bool>("jit");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("cuts");
    QTest::addColumn<int>("expectedCount");

    const QString address = QStringLiteral("mail ab@host.com or cd@example.org now");
    const QString lines = QStringLiteral("abc def\nghi jkl\n\nmno");
    const QString emoji = QStringLiteral("a") + units({0xD83D, 0xDE00}) + QStringLiteral("b");
    const QString big = QString(65530, QLatin1Char('x')) + QStringLiteral(" anna.bob@example.com ") +
                        QString(70000, QLatin1Char('y')) + QStringLiteral(" z");
    struct Case {
        const char* name;
        QString pattern;
        QString text;
        QList<int> cuts;
        int expectedCount; // matches of the whole text, so that a case cannot pass by finding nothing
    };
    const QList<Case> cases{
        {"match across one boundary", QStringLiteral("[a-z]+@[a-z.]+"), address, {8}, 2},
        {"match across two boundaries", QStringLiteral("[a-z]+@[a-z.]+"), address, {7, 10, 13}, 2},
        {"match across the reader's piece boundary", QStringLiteral("[a-z.]+@[a-z.]+"), big, {65536, 131072}, 1},
        {"^ only at the start", QStringLiteral("^\\w+"), lines, {1, 4, 8, 9}, 1},
        {"$ only at the end", QStringLiteral("\\w+$"), lines, {3, 7, 8, 17}, 1},
        {"(?m)^ after every line break", QStringLiteral("(?m)^\\w+"), lines, {8, 16, 17}, 3},
        {"(?m)^ after a line feed that ends a piece",
         QStringLiteral("(?m)x(?:\n^y)?"),
         QStringLiteral("x\ny x"),
         {2},
         2},
        {"(?m)^ after line feeds that end a piece", QStringLiteral("(?m)\\s(?=^)"), QStringLiteral("a\n\nb"), {3}, 2},
        {"(?m)^ where a search goes on after a line feed",
         QStringLiteral("(?m)(?!^)"),
         QStringLiteral("a\n b"),
         {2},
         3},
        {"(?m)$ before every line break", QStringLiteral("(?m)\\w+$"), lines, {7, 15, 16}, 3},
        {"\\A and \\z", QStringLiteral("\\A.|.\\z"), lines, {1, 20}, 2},
        {"look-behind across a boundary", QStringLiteral("(?<=@)[a-z]+"), address, {8}, 2},
        {"nested look-behind", QStringLiteral("(?<=(?<!b)a)c"), QStringLiteral("xac bac ac"), {2, 6, 8}, 2},
        {"word boundary at a cut", QStringLiteral("\\bcat\\b"), QStringLiteral("concat cat cats cat"), {3, 7, 14}, 2},
        {"surrogate pair split by a cut", emoji, QStringLiteral("x") + emoji + emoji, {2, 6}, 2},
        {"any unit over a split pair", QStringLiteral("a..b"), QStringLiteral("x") + emoji, {3}, 1},
        {"zero-length matches at cuts", QStringLiteral("x*"), QStringLiteral("abxxc"), {1, 2, 3}, 5},
        {"empty word boundaries", QStringLiteral("\\b"), QStringLiteral("ab cd"), {2, 3}, 4},
        {"lazy repetition", QStringLiteral("<.*?>"), QStringLiteral("<a><bb> <c>"), {2, 5, 9}, 3},
        {"greedy repetition over many pieces", QStringLiteral("z+"), QString(100, QLatin1Char('z')), {7, 14, 50}, 1},
        {"back-reference across a cut", QStringLiteral("(\\w)\\1"), QStringLiteral("xaab bb"), {2, 5}, 2},
        {"\\K start", QStringLiteral("ab\\Kcd"), QStringLiteral("xabcd abcd"), {3, 8}, 2},
        {"negative look-ahead at a cut", QStringLiteral("a(?!b)"), QStringLiteral("ab ac a"), {1, 4}, 2},
        {"alternatives of different lengths", QStringLiteral("dog|dogsbody"), QStringLiteral("dogsbody dog"), {3}, 2},
    };
    for (bool jit : {true, false}) {
        for (const Case& c : cases) {
            const char* mode = jit ? "jit" : "interpreter";
            // Each start position in the long run of letters scans to its end: quick only under the JIT.
            if (!jit && c.text.size() > 65536)
                continue;
            QTest::addRow("%s, %s", mode, c.name) << jit << c.pattern << c.text << c.cuts << c.expectedCount;
            if (c.text.size() < 100)
                QTest::addRow("%s, %s, every unit", mode, c.name)
                    << jit << c.pattern << c.text << everyUnit(c.text.size()) << c.expectedCount;
        }
    }
}

void TestPieceSearch::sameAsTheWholeText()
{
    QFETCH(bool, jit);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QList<int>, cuts);
    QFETCH(int, expectedCount);

    Pcre2Limits limits;
    limits.useJit = jit;
    Pcre2RegexEngine engine(limits);
    RegexEngine::Compiled reference = engine.compile(pattern);
    RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY2(compiled.matcher, qPrintable(compiled.error));
    const QStringList expected = wholeTextMatches(*reference.matcher, text);
    QCOMPARE(expected.size(), expectedCount);
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts), expected);
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts, kMaxMatchLength, LastPiece::AsLast), expected);
}

// Memory stays bounded: a match that grows past the limit is one failure, the matches before it stay and
// the query gives no more matches in this text.
void TestPieceSearch::overLongMatchIsOneFailure()
{
    Pcre2RegexEngine engine;
    RegexEngine::Compiled compiled = engine.compile(QStringLiteral("b|a+"));
    const QString text = QStringLiteral("b ") + QString(40, QLatin1Char('a')) + QStringLiteral(" b aa");
    QList<int> cuts;
    for (int cut = 5; cut < text.size(); cut += 5)
        cuts << cut;
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts, 16),
             (QStringList{QStringLiteral("0:b"), QStringLiteral("failed: A match is longer than 16 characters")}));
    // Within the limit the same text gives every match.
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts, 64).size(), 4);
    // A match that grows past the limit in the last piece fails too, however that piece is handed over.
    const QString shortText = QStringLiteral("b ") + QString(20, QLatin1Char('a'));
    for (LastPiece last : {LastPiece::ThenFinish, LastPiece::AsLast})
        QCOMPARE(pieceMatches(*compiled.matcher, shortText, {10}, 16, last),
                 (QStringList{QStringLiteral("0:b"), QStringLiteral("failed: A match is longer than 16 characters")}));
}

// Queries that wait for more text at different places each get their own matches, query by query for
// each piece, and the text one of them still needs is kept for it.
void TestPieceSearch::queriesKeepTheirOwnPlaces()
{
    Pcre2RegexEngine engine;
    RegexEngine::Compiled words = engine.compile(QStringLiteral("[a-z]+"));
    RegexEngine::Compiled digits = engine.compile(QStringLiteral("\\d+"));
    QStringList found;
    PieceSearch search({words.matcher.get(), nullptr, digits.matcher.get()}, nullptr);
    const PieceSearch::Events events{[&](int query, qint64 start, QStringView match) {
                                         found << QStringLiteral("%1 %2:").arg(query).arg(start) + match.toString();
                                     },
                                     [&](int, const QString& failure) { found << failure; }};
    search.add(u"ab 12 cd 3", events);
    found << QStringLiteral("|");
    search.add(u"4 ef5", events);
    found << QStringLiteral("|");
    search.finish(events);
    QCOMPARE(found, (QStringList{QStringLiteral("0 0:ab"), QStringLiteral("0 6:cd"), QStringLiteral("2 3:12"),
                                 QStringLiteral("|"), QStringLiteral("0 12:ef"), QStringLiteral("2 9:34"),
                                 QStringLiteral("|"), QStringLiteral("2 14:5")}));
}

// What depends on where PCRE2's search call began (\G, the backtracking verbs) acts as in one loop of calls over
// the whole text, wherever the text is cut into pieces and the search into stretches, under every stretch size
// the clock may pick (0 lets it pick). The expected rows are those of PCRE2's own loop (pcre2test's /g gives
// the same on these texts).
void TestPieceSearch::rowsOfOneLoopOfCalls_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("cuts");
    QTest::addColumn<QStringList>("expected");

    const QString see = QStringLiteral("See also, foo, bar. See x, y z, w");
    const QString tailOfA = QString(65534, QLatin1Char('c'));
    struct Case {
        const char* name;
        QString pattern;
        QString text;
        QList<int> cuts;
        QStringList expected;
    };
    const QList<Case> cases{
        {"\\G in an alternative after a stretch",
         QStringLiteral("x|\\Gy"),
         QString(65, QLatin1Char('a')) + QLatin1Char('y'),
         {},
         {}},
        {"\\G after a piece", QStringLiteral("\\Gy"), QString(65536, QLatin1Char('a')) + QLatin1Char('y'), {65536}, {}},
        {"\\G where the last match ended, across a piece",
         QStringLiteral("\\Ga"),
         QStringLiteral("aaaa"),
         {2},
         {QStringLiteral("0:a"), QStringLiteral("1:a"), QStringLiteral("2:a"), QStringLiteral("3:a")}},
        {"\\G and \\A at the start only",
         QStringLiteral("(?m)x?\\A\\G"),
         QStringLiteral("y\r\nbA"),
         {1, 2, 3},
         {QStringLiteral("0:")}},
        {"(*COMMIT) after a stretch",
         QStringLiteral("a(*COMMIT)b"),
         QStringLiteral("ax") + QString(70, QLatin1Char(' ')) + QStringLiteral("ab\n"),
         {},
         {}},
        {"(*COMMIT) across a piece",
         QStringLiteral("a(*COMMIT)b"),
         QStringLiteral("ax") + tailOfA + QStringLiteral("ab"),
         {65536},
         {}},
        {"(*SKIP) past a stretch's end",
         QStringLiteral("(?<= )x+(*SKIP)y|x"),
         QString(63, QLatin1Char(' ')) + QStringLiteral("xxxx\n"),
         {},
         {}},
        // PCRE2's JIT (10.42) leaves a group repeated with *+ set after a failed try, so a later start position of
        // the same call sees it; the interpreter, PCRE2's own definition, does not.
        {"captures of an earlier start position",
         QStringLiteral("-(\\w)*+X|A\\1"),
         QString(64, QLatin1Char(' ')) + QStringLiteral("-AA"),
         {66},
         {}},
        // Its JIT also passes over start positions it takes for tried after a lazy iterator in an atomic group failed.
        {"start positions after an atomic group",
         QStringLiteral("(?>.+?b)x"),
         QStringLiteral("abcbx"),
         {},
         {QStringLiteral("1:bcbx")}},
        // And fails at once where an iterator is entered again before a place it went through, as after a shorter
        // alternative.
        {"an iterator after a shorter alternative",
         QStringLiteral("(?:a\\s|a)c*\\b"),
         QStringLiteral("a\n."),
         {},
         {QStringLiteral("0:a")}},
        {"an atomic group's later alternative",
         QStringLiteral("(?>\\S*|\\s)\\B"),
         QStringLiteral("a \tb"),
         {},
         {QStringLiteral("2:")}},
        {"(*THEN) after a .* first",
         QStringLiteral(".*?(*THEN)(?!x)ab"),
         QStringLiteral("xab"),
         {1},
         {QStringLiteral("1:ab")}},
        // The start scanner reads a class's range from the last unit of quoted text as PCRE2 does.
        {"range from quoted text in a class",
         QStringLiteral("[\\Qabc\\E-z]+"),
         QStringLiteral("Apache x.y a.b p-q [z]"),
         {9},
         {QStringLiteral("1:pache"), QStringLiteral("7:x"), QStringLiteral("9:y"), QStringLiteral("11:a"),
          QStringLiteral("13:b"), QStringLiteral("15:p"), QStringLiteral("17:q"), QStringLiteral("20:z")}},
        // A recursion the JIT's stack cannot hold, however large, is searched in the interpreter.
        {"recursion beyond the JIT's stack",
         QStringLiteral("(?:|(?0).)(?(R)|\\z)"),
         QStringLiteral("ab\ncde"),
         {4},
         {QStringLiteral("5:e"), QStringLiteral("6:")}},
        // A search of a piece goes without PCRE2's check for the b every match needs, and reaches the match limit: it
        // waits for the rest of the text.
        {"match limit in a piece",
         QStringLiteral("(a+)*b"),
         QString(70, QLatin1Char('a')) + QLatin1Char('\n'),
         {16, 32},
         {}},
        // A non-atomic look-behind reaches back over a cut as the others do.
        {"non-atomic look-behind over a cut",
         QStringLiteral("(?<*abc)d"),
         QStringLiteral("xxabcd abcd"),
         {5},
         {QStringLiteral("5:d"), QStringLiteral("10:d")}},
        // (*NOTEMPTY) at the start holds under the JIT too.
        {"(*NOTEMPTY)",
         QStringLiteral("(*NOTEMPTY)a*?b*?"),
         QStringLiteral("ab\nba\ncb\n"),
         {4},
         {QStringLiteral("0:a"), QStringLiteral("1:b"), QStringLiteral("3:b"), QStringLiteral("4:a"),
          QStringLiteral("7:b")}},
        {"\\G on prose",
         QStringLiteral("(?:\\bSee\\b|\\G,) ?(\\w+)"),
         see,
         {5, 9, 20},
         {QStringLiteral("0:See also"), QStringLiteral("8:, foo"), QStringLiteral("13:, bar"),
          QStringLiteral("20:See x"), QStringLiteral("25:, y")}},
    };
    for (const Case& c : cases)
        for (size_t stretch : {0, 64, 256, 1024, 4096})
            QTest::addRow("%s, stretch %zu", c.name, stretch) << c.pattern << c.text << c.cuts << c.expected;
}

void TestPieceSearch::rowsOfOneLoopOfCalls()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QList<int>, cuts);
    QFETCH(QStringList, expected);

    Pcre2Limits limits;
    limits.fixedStretch = static_cast<size_t>(QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1).toInt());
    Pcre2RegexEngine engine(limits);
    RegexEngine::Compiled compiled = engine.compile(pattern);
    QVERIFY2(compiled.matcher, qPrintable(compiled.error));
    QCOMPARE(wholeTextMatches(*compiled.matcher, text), expected);
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts), expected);
    QCOMPARE(pieceMatches(*compiled.matcher, text, cuts, kMaxMatchLength, LastPiece::AsLast), expected);
}

// Plain-text queries found by one scan give the rows their own searches give, in the same order: query by query
// within a piece, each in the piece where its search would give it. "|" marks the end of each piece.
void TestPieceSearch::plainTextsFoundByOneScan_data()
{
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<qsizetype>("maxMatchLength");
    QTest::addColumn<bool>("lastAsLast");
    QTest::addColumn<QStringList>("expected");
    const auto list = [](const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char(' ')); };
    const auto cut = [](const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char('/')); };
    // A text that overlaps itself gives its non-overlapping matches; the same query twice gives its rows twice.
    QTest::newRow("overlapping") << list("aa \\Qaa\\E aba") << cut("aaaaab/abab/a") << kMaxMatchLength << false
                                 << list("0:0:aa 0:2:aa 1:0:aa 1:2:aa | 2:4:aba | 2:8:aba | |");
    // A match across pieces is given with the piece it ends in, among the queries searched on their own.
    QTest::newRow("across pieces") << list("\\w+ hello help") << cut("xx hel/lo he/lp") << kMaxMatchLength << false
                                   << list("0:0:xx | 0:3:hello 1:3:hello | 2:9:help | 0:9:help |");
    // The last piece is searched first as one that more text may follow only where some query's open match would
    // be too long: here only the plain text's partial match "abcde", as its own search would have found it.
    QTest::newRow("open match decides the last search") << list("\\w$|- - abcdef ab") << cut("zzabcde/-x")
                                                        << qsizetype(6) << true << list("3:2:ab | 0:7:- 1:7:- 0:8:x |");
    QTest::newRow("no open match") << list("\\w$|- - abcdef ab") << cut("zzabcdz/-x") << qsizetype(6) << true
                                   << list("3:2:ab | 0:7:- 0:8:x 1:7:- |");
}

void TestPieceSearch::plainTextsFoundByOneScan()
{
    QFETCH(QStringList, queries);
    QFETCH(QStringList, pieces);
    QFETCH(qsizetype, maxMatchLength);
    QFETCH(bool, lastAsLast);
    QFETCH(QStringList, expected);
    Pcre2RegexEngine engine;
    std::vector<RegexEngine::Compiled> compiled;
    std::vector<RegexMatcher*> matchers;
    for (const QString& query : queries) {
        compiled.push_back(engine.compile(query));
        QVERIFY(compiled.back().matcher);
        matchers.push_back(compiled.back().matcher.get());
    }
    const std::unique_ptr<PlainQueryScan> scan = PlainQueryScan::create(matchers, 1);
    QVERIFY(scan);
    for (const PlainQueryScan* plainScan : std::vector<const PlainQueryScan*>{scan.get(), nullptr}) {
        QStringList found;
        PieceSearch search(matchers, nullptr, maxMatchLength, nullptr, {}, plainScan);
        const PieceSearch::Events events{[&](int query, qint64 start, QStringView match) {
                                             found << QStringLiteral("%1:%2:").arg(query).arg(start) + match.toString();
                                         },
                                         [&](int, const QString& failure) { found << failure; }};
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (lastAsLast && i + 1 == pieces.size())
                search.addLast(pieces[i], events);
            else
                search.add(pieces[i], events);
            found << QStringLiteral("|");
        }
        search.finish(events);
        if (!lastAsLast)
            found << QStringLiteral("|");
        QCOMPARE(found, expected);
    }
}

QTEST_GUILESS_MAIN(TestPieceSearch)
#include "tst_PieceSearch.moc"
