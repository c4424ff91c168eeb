#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"
#include "regex/LineLiteral.h"
#include "regex/Pcre2RegexEngine.h"

#include <QRandomGenerator>
#include <QTest>

// The search's other ways must give the rows of its plain one: a text without surrogate pairs searched as UTF-8
// as searched as UTF-16, and a pattern searched only on the lines that hold its mark as searched over the whole
// text. Generated patterns over generated texts, each cut into the same pieces both ways, two queries at a time
// (so the order of rows within a piece counts too), with each match's groups and place. Every difference fails
// the test and prints the pattern and the text.
namespace {
// Fixed, so that a failure comes back the same way every run.
constexpr quint32 kSeed = 20261213;
#ifdef QUARROW_SANITIZED
constexpr int kCases = 600;
#else
constexpr int kCases = 2500;
#endif

// Letters of the texts and the patterns: ASCII, Latin-1, Greek, Cyrillic, CJK, and signs the patterns use.
const QString kLetters = QStringLiteral("abcAB\u00E9\u00C9\u00DF\u00FF\u03C3\u03A3\u0436\u0416\u4E2D_1");
const QString kTextSigns = QStringLiteral(" .@-\n\r\t");

class Generator {
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    {
    }

    int below(int bound) { return static_cast<int>(m_random.bounded(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    QChar letter() { return kLetters[below(static_cast<int>(kLetters.size()))]; }

    QString text(int maxLength)
    {
        QString text;
        const int length = below(maxLength + 1);
        while (text.size() < length) {
            const int kind = below(10);
            if (kind < 6)
                text += letter();
            else if (kind < 8)
                text += kTextSigns[below(static_cast<int>(kTextSigns.size()))];
            else if (kind < 9)
                text += QString(1 + below(40), letter()); // a run, so matches cross pieces
            else
                text += QStringLiteral("\r\n");
        }
        return text;
    }

    QString pattern()
    {
        QString pattern;
        if (chance(15))
            pattern += QStringLiteral("(?m)");
        if (chance(10))
            pattern += QStringLiteral("(?i)");
        if (chance(10))
            pattern += anchor();
        pattern += alternation(2);
        if (chance(10))
            pattern += anchor();
        return pattern;
    }

    // A pattern that may be searched line by line (see LineLiteral.h) more often than not: marks the texts hold,
    // at the top level and in groups, among items that cannot take a line feed, and now and then one that can.
    QString linePattern()
    {
        QString pattern;
        const int items = 1 + below(5);
        const int markAt = chance(80) ? below(items) : -1;
        for (int i = 0; i < items; ++i) {
            if (i == markAt)
                pattern += mark();
            const int kind = below(20);
            QString item;
            if (kind < 5)
                item = literal();
            else if (kind < 8)
                item = mark();
            else if (kind < 10)
                item = QStringLiteral("[") + letter() + QLatin1Char('-') + QLatin1Char('z') + mark().back() +
                       QLatin1Char(']');
            else if (kind < 12)
                item = QStringList{QStringLiteral("\\w"), QStringLiteral("\\d"), QStringLiteral(".")}[below(3)];
            else if (kind < 13)
                item = QStringList{QStringLiteral("\\b"), QStringLiteral("\\B"), QStringLiteral("^")}[below(3)];
            else if (kind < 16)
                item = QStringList{QStringLiteral("("), QStringLiteral("(?:"), QStringLiteral("(?>")}[below(3)] +
                       literal() + mark() + QLatin1Char('|') + literal() + QLatin1Char(')');
            else if (kind < 19)
                item = fixedAtom(); // a class, ., \w, \d, \s, \W or a letter
            else
                item = QStringList{QStringLiteral("\\s"), QStringLiteral("$"), QStringLiteral("(?=a)"),
                                   QStringLiteral("[^a]"), QStringLiteral("(?s).")}[below(5)];
            pattern += item;
            if (kind < 12 && chance(40))
                pattern += quantifier();
        }
        return pattern;
    }

    // Lines of short texts, each with the marks linePattern() uses.
    QString markedLines(int lines)
    {
        QString text;
        for (int i = 0; i < lines; ++i)
            text += this->text(6).remove(QLatin1Char('\n')) + QStringLiteral("@.-") +
                    this->text(6).remove(QLatin1Char('\n')) + QLatin1Char('\n');
        return text;
    }

private:
    QString mark() { return QStringList{QStringLiteral("@"), QStringLiteral("\\."), QStringLiteral("-")}[below(3)]; }

    QString literal()
    {
        const QChar c = letter();
        return c == QLatin1Char('_') && chance(50) ? QStringLiteral("\\.") : QString(c);
    }

    QString characterClass()
    {
        QString set = chance(30) ? QStringLiteral("[^") : QStringLiteral("[");
        const int items = 1 + below(3);
        for (int i = 0; i < items; ++i) {
            switch (below(4)) {
            case 0: {
                QChar from = letter();
                QChar to = letter();
                if (to < from)
                    std::swap(from, to);
                set += QString(from) + QLatin1Char('-') + to;
                break;
            }
            case 1:
                set += QStringList{QStringLiteral("\\w"), QStringLiteral("\\d"), QStringLiteral("\\s"),
                                   QStringLiteral("\\n")}[below(4)];
                break;
            default:
                set += letter();
            }
        }
        return set + QLatin1Char(']');
    }

    QString anchor()
    {
        return QStringList{QStringLiteral("^"),   QStringLiteral("$"),   QStringLiteral("\\A"),
                           QStringLiteral("\\z"), QStringLiteral("\\b"), QStringLiteral("\\B")}[below(6)];
    }

    // One item without a quantifier that a look-behind can take: a fixed width.
    QString fixedAtom()
    {
        switch (below(4)) {
        case 0:
            return characterClass();
        case 1:
            return QStringLiteral(".");
        case 2:
            return QStringList{QStringLiteral("\\w"), QStringLiteral("\\d"), QStringLiteral("\\s"),
                               QStringLiteral("\\W")}[below(4)];
        default:
            return literal();
        }
    }

    QString atom(int depth)
    {
        const int kind = below(depth > 0 ? 12 : 8);
        switch (kind) {
        case 0:
        case 1:
        case 2:
            return literal();
        case 3:
            return characterClass();
        case 4:
            return QStringList{QStringLiteral("\\w"), QStringLiteral("\\d"), QStringLiteral("\\s"),
                               QStringLiteral("\\W"), QStringLiteral("\\S")}[below(5)];
        case 5:
            return QStringLiteral(".");
        case 6:
            m_repeatable = false; // PCRE2 refuses a quantifier after ^, $, \A, \z and \b
            return anchor();
        case 7:
            return literal() + literal();
        case 8: {
            QString inner;
            const int count = 1 + below(2);
            for (int i = 0; i < count; ++i)
                inner += fixedAtom();
            return (chance(50) ? QStringLiteral("(?<=") : QStringLiteral("(?<!")) + inner + QLatin1Char(')');
        }
        case 9:
            return (chance(50) ? QStringLiteral("(?=") : QStringLiteral("(?!")) + alternation(depth - 1) +
                   QLatin1Char(')');
        default:
            return QStringList{QStringLiteral("("), QStringLiteral("(?:"), QStringLiteral("(?>")}[below(3)] +
                   alternation(depth - 1) + QLatin1Char(')');
        }
    }

    QString quantifier()
    {
        QString q = QStringList{QStringLiteral("*"),   QStringLiteral("+"),     QStringLiteral("?"),
                                QStringLiteral("{2}"), QStringLiteral("{1,3}"), QStringLiteral("{2,}")}[below(6)];
        const int mode = below(10);
        if (mode < 2)
            q += QLatin1Char('?'); // lazy
        else if (mode < 3)
            q += QLatin1Char('+'); // possessive
        return q;
    }

    QString sequence(int depth)
    {
        QString sequence;
        const int items = 1 + below(4);
        for (int i = 0; i < items; ++i) {
            m_repeatable = true;
            sequence += atom(depth);
            if (m_repeatable && chance(35))
                sequence += quantifier();
        }
        return sequence;
    }

    QString alternation(int depth)
    {
        QString alternation = sequence(depth);
        while (chance(25))
            alternation += QLatin1Char('|') + sequence(depth);
        return alternation;
    }

    QRandomGenerator m_random;
    bool m_repeatable = true; // the atom just made may take a quantifier
};

// The rows of one search as text, query by query: each "line:column text [groups]", or a failure last.
template <typename Search, typename MakePiece>
QList<QStringList> rowsOf(Search& search, int queries, const QList<QStringView>& pieces, const MakePiece& makePiece,
                          bool lastAsLast)
{
    QList<QStringList> rows(queries);
    const PieceSearchEvents events{
        [&](int query, qint64, QStringView match) {
            const MatchDetails& details = search.details();
            QString row = QStringLiteral("%1:%2 ").arg(details.line).arg(details.column) + match.toString();
            for (const std::optional<QStringView>& group : details.groups)
                row += group ? QLatin1String(" [") + group->toString() + QLatin1Char(']') : QStringLiteral(" unset");
            rows[query] << row;
        },
        [&](int query, const QString& failure) { rows[query] << QStringLiteral("failed: ") + failure; }};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto piece = makePiece(pieces[i]);
        if (lastAsLast && i + 1 == pieces.size())
            search.addLast(piece, events);
        else
            search.add(piece, events);
    }
    search.finish(events);
    return rows;
}

QList<QStringView> cutIntoPieces(const QString& text, Generator& generator, int longestPiece)
{
    QList<QStringView> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype length = std::min<qsizetype>(text.size() - at, 1 + generator.below(longestPiece));
        pieces << QStringView(text).sliced(at, length);
        at += length;
    }
    return pieces;
}

QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

struct Outcome {
    int compared = 0;
    int limited = 0;
    int withoutUtf8Form = 0;
    int rows = 0;
    QString firstDifference;
};

bool failed(const QStringList& rows)
{
    return !rows.isEmpty() && rows.last().startsWith(QLatin1String("failed: "));
}

// Whether the rows of one query agree. A query that gave up (PCRE2's match limit, the longest match allowed)
// must have given the same rows as the other form until then: PCRE2 counts its work differently in its two
// libraries (as under its JIT and its interpreter), and where its start-up optimisations differ it may see a
// possible match at the end of a piece in one and not in the other, which the match-length limit counts.
// For the same reason the order of two queries' rows within a piece is not compared.
bool agree(QStringList wide, QStringList narrow, bool& limited)
{
    const bool wideFailed = failed(wide);
    const bool narrowFailed = failed(narrow);
    limited = wideFailed || narrowFailed;
    if (!limited)
        return wide == narrow;
    if (wideFailed)
        wide.removeLast();
    if (narrowFailed)
        narrow.removeLast();
    const qsizetype common = std::min(wide.size(), narrow.size());
    if (wide.mid(0, common) != narrow.mid(0, common))
        return false;
    // The form that went on may have more rows; the one that did not give up must not have fewer.
    return (wideFailed || wide.size() >= narrow.size()) && (narrowFailed || narrow.size() >= wide.size());
}

// Searches text with both queries in both forms, cut into the same pieces; records the first difference.
void compareForms(const std::vector<RegexMatcher*>& matchers, const QStringList& patterns, const QString& text,
                  const QList<QStringView>& pieces, qsizetype maxMatchLength, bool lastAsLast, Outcome& outcome,
                  bool strict = false)
{
    const MatchDetailsWanted wanted{true, true};
    const int queries = static_cast<int>(matchers.size());
    PieceSearch wide(matchers, nullptr, maxMatchLength, nullptr, wanted);
    Utf8PieceSearch narrow(matchers, nullptr, maxMatchLength, nullptr, wanted);
    QList<QByteArray> utf8Pieces;
    const QList<QStringList> expected = rowsOf(
        wide, queries, pieces, [](QStringView piece) { return piece; }, lastAsLast);
    const QList<QStringList> actual = rowsOf(
        narrow, queries, pieces,
        [&](QStringView piece) {
            utf8Pieces << piece.toUtf8();
            return QByteArrayView(utf8Pieces.last());
        },
        lastAsLast);
    ++outcome.compared;
    for (int query = 0; query < queries; ++query) {
        bool limited = false;
        const bool same = strict ? expected[query] == actual[query] : agree(expected[query], actual[query], limited);
        outcome.limited += limited;
        outcome.rows += static_cast<int>(expected[query].size());
        if (same || !outcome.firstDifference.isEmpty())
            continue;
        QStringList cut;
        for (QStringView piece : pieces)
            cut << shown(piece.toString());
        outcome.firstDifference =
            QStringLiteral("pattern: %1\ntext (%2 code units): %3\npieces: %4\nlongest match: %5\nUTF-16 rows: "
                           "%6\nUTF-8 rows:  %7")
                .arg(patterns[query])
                .arg(text.size())
                .arg(shown(text.left(400)), cut.join(QLatin1Char('|')))
                .arg(maxMatchLength)
                .arg(shown(expected[query].join(QStringLiteral(" / "))),
                     shown(actual[query].join(QStringLiteral(" / "))));
    }
}
} // namespace

class TestSearchDifferential : public QObject {
    Q_OBJECT
private slots:
    void generatedPatternsAndTexts_data();
    void generatedPatternsAndTexts();
    void longMatchesOfWideCharacters_data();
    void longMatchesOfWideCharacters();
    void skippedLinesGiveTheSameRows_data();
    void skippedLinesGiveTheSameRows();
};

// Short texts in short pieces under each engine setting. Caseless patterns ((?i)) have no UTF-8 form unless
// the engine folds case by Unicode anyway, so the caseless engine compares them.
void TestSearchDifferential::generatedPatternsAndTexts_data()
{
    QTest::addColumn<bool>("jit");
    QTest::addColumn<bool>("caseless");
    QTest::newRow("jit") << true << false;
    QTest::newRow("interpreter") << false << false;
    QTest::newRow("jit, caseless engine") << true << true;
}

void TestSearchDifferential::generatedPatternsAndTexts()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    Pcre2Limits limits;
    limits.useJit = jit;
    limits.searchUtf8 = true;
    Pcre2RegexEngine engine(limits, Pcre2Options{true, caseless});
    // QUARROW_DIFFERENTIAL_SEED tries other cases by hand; the suite always runs the fixed ones.
    const quint32 seed = qEnvironmentVariableIsSet("QUARROW_DIFFERENTIAL_SEED")
                             ? static_cast<quint32>(qEnvironmentVariableIntValue("QUARROW_DIFFERENTIAL_SEED"))
                             : kSeed;
    Generator generator(seed + (jit ? 0 : 1) + (caseless ? 2 : 0));
    Outcome outcome;
    int rejected = 0;
    for (int i = 0; i < kCases && outcome.firstDifference.isEmpty(); ++i) {
        const QStringList patterns{generator.pattern(), generator.pattern()};
        RegexEngine::Compiled first = engine.compile(patterns[0]);
        RegexEngine::Compiled second = engine.compile(patterns[1]);
        if (!first.matcher || !second.matcher) {
            ++rejected;
            continue;
        }
        for (const RegexEngine::Compiled* compiled : {&first, &second}) {
            // Without Unicode case folding in the engine, a pattern that may turn caseless has no UTF-8 form.
            const bool mayTurnCaseless = patterns[compiled == &first ? 0 : 1].contains(QStringLiteral("(?i)"));
            if (!caseless && mayTurnCaseless)
                QVERIFY2(!compiled->matcher->searchesUtf8(), qPrintable(patterns[compiled == &first ? 0 : 1]));
        }
        if (!first.matcher->searchesUtf8() || !second.matcher->searchesUtf8()) {
            ++outcome.withoutUtf8Form;
            continue;
        }
        const QString text = generator.text(120);
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(30));
        // A small match-length limit now and then, so that its failure comes at the same place in both.
        const qsizetype maxMatchLength = generator.chance(20) ? 8 + generator.below(20) : kMaxMatchLength;
        compareForms({first.matcher.get(), second.matcher.get()}, patterns, text, pieces, maxMatchLength,
                     generator.chance(50), outcome);
    }
    qInfo("%d cases compared, %d rows; %d without a UTF-8 form, %d rejected, %d queries reached a limit",
          outcome.compared, outcome.rows, outcome.withoutUtf8Form, rejected, outcome.limited);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    // The grammar makes mostly good patterns, and they find things: a generator gone wrong cannot pass.
    QVERIFY2(rejected < kCases / 4, qPrintable(QStringLiteral("%1 patterns rejected").arg(rejected)));
    QVERIFY2(outcome.compared > kCases / 2, qPrintable(QStringLiteral("%1 compared").arg(outcome.compared)));
    QVERIFY2(outcome.limited < kCases / 5, qPrintable(QStringLiteral("%1 reached a limit").arg(outcome.limited)));
    QVERIFY2(outcome.rows > outcome.compared, qPrintable(QStringLiteral("%1 rows").arg(outcome.rows)));
}

// Texts longer than the reader's pieces, of characters that take two and three bytes, with matches and
// open matches longer than a piece: when a query is searched again and when its match is too long is
// decided in UTF-16 code units in both forms, so the rows are the same to the failure.
void TestSearchDifferential::longMatchesOfWideCharacters_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("maxMatchLength");

    const QString cyrillic(50000, QChar(0x0436));
    const QString chinese(40000, QChar(0x4E2D));
    const QString mixed = QStringLiteral("a") + cyrillic + QStringLiteral(" b ") + chinese + QStringLiteral(" c") +
                          cyrillic + QStringLiteral("x b");
    QTest::newRow("open match over pieces") << QStringLiteral("b|a[^x]*x") << mixed << kMaxMatchLength;
    QTest::newRow("long match then short ones") << QStringLiteral("\u0436+|\\w") << mixed << kMaxMatchLength;
    QTest::newRow("match length limit in code units") << QStringLiteral("b|a[^x]*x") << mixed << qsizetype(60000);
    QTest::newRow("limit just reached") << QStringLiteral("c\u0436*x|b") << mixed << qsizetype(50002);
    QTest::newRow("limit just passed") << QStringLiteral("c\u0436*x|b") << mixed << qsizetype(50001);
}

void TestSearchDifferential::longMatchesOfWideCharacters()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(qsizetype, maxMatchLength);
    Pcre2Limits limits;
    limits.searchUtf8 = true;
    Pcre2RegexEngine engine(limits);
    RegexEngine::Compiled compiled = engine.compile(pattern);
    RegexEngine::Compiled other = engine.compile(QStringLiteral("[bc]"));
    QVERIFY(compiled.matcher && compiled.matcher->searchesUtf8());
    QList<QStringView> pieces;
    for (qsizetype at = 0; at < text.size(); at += kChunkSize)
        pieces << QStringView(text).sliced(at, std::min(kChunkSize, text.size() - at));
    Outcome outcome;
    compareForms({compiled.matcher.get(), other.matcher.get()}, {pattern, QStringLiteral("[bc]")}, text, pieces,
                 maxMatchLength, false, outcome, true);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    QVERIFY(outcome.rows > 0);
}

// Patterns that may be searched line by line against the same patterns searched over the whole text, over texts
// of many short lines cut into short pieces; the rows of a query that reached a limit are compared until then,
// as PCRE2 counts its work per call and lines are searched in calls of their own.
void TestSearchDifferential::skippedLinesGiveTheSameRows_data()
{
    generatedPatternsAndTexts_data();
}

void TestSearchDifferential::skippedLinesGiveTheSameRows()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    Pcre2Limits skipping;
    skipping.useJit = jit;
    Pcre2Limits whole = skipping;
    whole.skipLines = false;
    Pcre2RegexEngine skippingEngine(skipping, Pcre2Options{true, caseless});
    Pcre2RegexEngine wholeEngine(whole, Pcre2Options{true, caseless});
    const quint32 seed = qEnvironmentVariableIsSet("QUARROW_DIFFERENTIAL_SEED")
                             ? static_cast<quint32>(qEnvironmentVariableIntValue("QUARROW_DIFFERENTIAL_SEED"))
                             : kSeed;
    Generator generator(seed + 10 + (jit ? 0 : 1) + (caseless ? 2 : 0));
    int compared = 0;
    int skipped = 0; // queries searched line by line
    int rows = 0;
    int limited = 0;
    int rejected = 0;
    QString firstDifference;
    const MatchDetailsWanted wanted{true, true};
    for (int i = 0; i < kCases && firstDifference.isEmpty(); ++i) {
        const QStringList patterns{generator.linePattern(), generator.linePattern()};
        RegexEngine::Compiled skippingForms[] = {skippingEngine.compile(patterns[0]),
                                                 skippingEngine.compile(patterns[1])};
        RegexEngine::Compiled wholeForms[] = {wholeEngine.compile(patterns[0]), wholeEngine.compile(patterns[1])};
        if (!skippingForms[0].matcher || !skippingForms[1].matcher) {
            ++rejected;
            continue;
        }
        for (const QString& pattern : patterns)
            skipped += lineLiteral(pattern, false).has_value();
        // Now and then many lines in a row that hold the marks, which are then searched as a whole.
        const bool marked = generator.chance(30);
        const QString text = marked ? generator.markedLines(40) : generator.text(300);
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(marked ? 600 : 60));
        const qsizetype maxMatchLength = generator.chance(20) ? 8 + generator.below(20) : kMaxMatchLength;
        const bool lastAsLast = generator.chance(50);
        PieceSearch wholeSearch({wholeForms[0].matcher.get(), wholeForms[1].matcher.get()}, nullptr, maxMatchLength,
                                nullptr, wanted);
        PieceSearch skippingSearch({skippingForms[0].matcher.get(), skippingForms[1].matcher.get()}, nullptr,
                                   maxMatchLength, nullptr, wanted);
        const auto asIs = [](QStringView piece) { return piece; };
        const QList<QStringList> expected = rowsOf(wholeSearch, 2, pieces, asIs, lastAsLast);
        const QList<QStringList> actual = rowsOf(skippingSearch, 2, pieces, asIs, lastAsLast);
        ++compared;
        for (int query = 0; query < 2 && firstDifference.isEmpty(); ++query) {
            bool reachedLimit = false;
            rows += static_cast<int>(expected[query].size());
            if (agree(expected[query], actual[query], reachedLimit)) {
                limited += reachedLimit;
                continue;
            }
            QStringList cut;
            for (QStringView piece : pieces)
                cut << shown(piece.toString());
            firstDifference = QStringLiteral("pattern: %1\ntext: %2\npieces: %3\nwhole text: %4\nby lines:   %5")
                                  .arg(patterns[query], shown(text), cut.join(QLatin1Char('|')),
                                       shown(expected[query].join(QStringLiteral(" / "))),
                                       shown(actual[query].join(QStringLiteral(" / "))));
        }
    }
    qInfo("%d cases compared, %d rows; %d queries searched by lines, %d rejected, %d reached a limit", compared, rows,
          skipped, rejected, limited);
    QVERIFY2(firstDifference.isEmpty(), qPrintable(firstDifference));
    // A generator gone wrong, whose patterns are never searched by lines or never match, cannot pass.
    QVERIFY2(skipped > kCases / 2, qPrintable(QStringLiteral("%1 searched by lines").arg(skipped)));
    QVERIFY2(compared > kCases / 2, qPrintable(QStringLiteral("%1 compared").arg(compared)));
    QVERIFY2(rows > compared, qPrintable(QStringLiteral("%1 rows").arg(rows)));
}

QTEST_GUILESS_MAIN(TestSearchDifferential)
#include "tst_SearchDifferential.moc"
