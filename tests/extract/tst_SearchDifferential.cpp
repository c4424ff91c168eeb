#include "extract/FileChunks.h"
#include "extract/PlainQueryScan.h"
#include "extract/ReferenceLoop.h"
#include "regex/LineLiteral.h"
#include "regex/MatchStart.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// The search must give the rows of one PCRE2 match loop over the whole text, however the text is cut into pieces
// and the search into stretches, and whichever of its ways (the form without start-up optimisations, only the
// lines that hold a pattern's mark) it takes. Generated patterns over generated texts and over real ones, each
// searched two queries at a time (so the order of rows within a piece counts too), with each match's groups and
// place. Every difference fails the test and prints the pattern and the text.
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

    // A pattern of the words and signs of a real text: words as they stand, their starts with \w repeats,
    // classes, anchors, look-around, \G and the backtracking verbs, in sequences and alternations.
    QString wordPattern(const QString& text)
    {
        QStringList words;
        QString word;
        for (const QChar c : text) {
            if (c.isLetter() && c.unicode() < 0x80) {
                word += c;
            } else if (!word.isEmpty()) {
                words << word;
                word.clear();
            }
        }
        if (words.isEmpty())
            words << QStringLiteral("the");
        const auto someWord = [&] { return words[below(static_cast<int>(words.size()))]; };
        QString pattern;
        if (chance(10))
            pattern += QStringLiteral("(?m)");
        if (chance(10))
            pattern += QStringLiteral("(?i)");
        const int branches = chance(30) ? 2 : 1;
        for (int branch = 0; branch < branches; ++branch) {
            if (branch > 0)
                pattern += QLatin1Char('|');
            const int items = 1 + below(4);
            for (int i = 0; i < items; ++i) {
                switch (below(12)) {
                case 0:
                case 1:
                    pattern += someWord();
                    break;
                case 2:
                    pattern += QStringLiteral("\\b") + someWord().left(1 + below(3)) + QStringLiteral("\\w*");
                    break;
                case 3:
                    pattern +=
                        QStringList{QStringLiteral("\\w+"), QStringLiteral("[A-Z][a-z]+"), QStringLiteral("\\d+"),
                                    QStringLiteral("[a-z]{4,}"), QStringLiteral("(\\w+)")}[below(5)];
                    break;
                case 4:
                    pattern += QStringLiteral("(?:") + someWord() + QLatin1Char('|') + someWord() + QLatin1Char(')');
                    break;
                case 5:
                    pattern += QStringList{QStringLiteral(" "),    QStringLiteral(", ?"), QStringLiteral("\\."),
                                           QStringLiteral("\\s+"), QStringLiteral("\\n"), QStringLiteral("$"),
                                           QStringLiteral("^")}[below(7)];
                    break;
                case 6:
                case 7:
                    pattern += QStringLiteral("\\G");
                    break;
                case 8:
                    pattern += QStringList{QStringLiteral("(*COMMIT)"), QStringLiteral("(*SKIP)"),
                                           QStringLiteral("(*PRUNE)"), QStringLiteral("(*THEN)")}[below(4)];
                    break;
                case 9:
                    pattern += QStringLiteral("(?<=") + someWord().right(2) + QStringLiteral(" )");
                    break;
                case 10:
                    pattern += QStringList{QStringLiteral("(?=\\s)"), QStringLiteral("(?!\\w)"),
                                           QStringLiteral("\\b")}[below(3)];
                    break;
                default:
                    pattern += QStringLiteral("\\w") + QStringList{QStringLiteral("*"), QStringLiteral("+?"),
                                                                   QStringLiteral("{2,5}")}[below(3)];
                }
            }
        }
        return pattern;
    }

    // A pattern whose matches can start only at some places (see MatchStart.h) more often than not: classes and
    // units, runs of them and what ends them, word edges, look-around, alternatives, caseless and multiline
    // starts. wordy: of the units of English prose, not of the generated texts.
    QString startPattern(bool wordy)
    {
        QString pattern;
        if (chance(10))
            pattern += QStringLiteral("(?i)");
        const int lead = below(10);
        if (lead == 0)
            pattern += QStringLiteral("(?m)^");
        else if (lead == 1)
            pattern += QStringLiteral("\\b");
        else if (lead == 2)
            pattern += QStringList{QStringLiteral("(?<![a.])"), QStringLiteral("(?<=[ @])"),
                                   QStringLiteral("(?<!\\w)")}[below(3)];
        pattern += startSequence(wordy);
        if (chance(20))
            pattern += QLatin1Char('|') + startSequence(wordy);
        return pattern;
    }

    // A list of queries of the kinds users keep in one, for a text: plain words and pieces of the text (written as
    // -F writes them, as they stand, or with escaped signs), words inside other words, texts that overlap themselves,
    // whole words (as -w writes them), the same query twice, the empty text, and patterns of every other kind
    // (classes, alternations, look-around, anchors, \G, verbs).
    QStringList queryList(const QString& text)
    {
        QStringList list;
        QStringList plain; // the plain texts so far
        const int count = 2 + below(12);
        for (int i = 0; i < count; ++i) {
            const int kind = below(20);
            if (kind < 11) {
                QString piece;
                const int source = below(10);
                if (source < 5 || plain.isEmpty())
                    piece = textPiece(text);
                else if (source < 7)
                    piece = QString(1 + below(4), letter()); // a run, which overlaps itself
                else if (source < 8)
                    piece = (QString(letter()) + letter()).repeated(2 + below(2)).left(3 + below(4)); // abab, aba
                else {
                    // Inside, around or overlapping one listed before.
                    const QString& other = plain[below(static_cast<int>(plain.size()))];
                    const int cut = below(static_cast<int>(other.size()) + 1);
                    piece = QStringList{other.left(cut), other.mid(cut), other + textPiece(text),
                                        textPiece(text).right(2) + other}[below(4)];
                    if (piece.isEmpty())
                        piece = other;
                }
                plain << piece;
                list << writtenPlain(piece);
            } else if (kind < 13) {
                list << QStringLiteral("(?<!\\w)(?:") + quoted(textPiece(text)) + QStringLiteral(")(?!\\w)");
            } else if (kind < 15) {
                list << wordPattern(text);
            } else if (kind < 18) {
                list << pattern();
            } else if (kind < 19 && !list.isEmpty()) {
                list << list[below(static_cast<int>(list.size()))];
            } else {
                list << (chance(50) ? QStringLiteral("\\Q\\E") : quoted(textPiece(text)));
            }
        }
        return list;
    }

private:
    // A piece of the text of one to eight units, or one of its words, or a letter when the text is empty.
    QString textPiece(const QString& text)
    {
        if (text.isEmpty())
            return QString(letter());
        if (chance(40)) {
            const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!words.isEmpty())
                return words[below(static_cast<int>(words.size()))].left(12);
        }
        const int at = below(static_cast<int>(text.size()));
        return text.mid(at, 1 + below(8));
    }

    static QString quoted(const QString& text)
    {
        return QStringLiteral("\\Q") + QString(text).replace(QStringLiteral("\\E"), QStringLiteral("\\E\\\\E\\Q")) +
               QStringLiteral("\\E");
    }

    // A plain text as a query: quoted as -F writes it, or with each sign escaped, or as it stands where that means it.
    QString writtenPlain(const QString& text)
    {
        const int way = below(3);
        if (way == 0)
            return quoted(text);
        QString written;
        for (const QChar c : text) {
            const bool sign =
                c.unicode() < 0x80 && !c.isLetterOrNumber() && c != QLatin1Char('_') && c.unicode() >= 0x20;
            if (sign && (way == 1 || QStringLiteral("\\^$.|?*+()[]{}").contains(c)))
                written += QLatin1Char('\\');
            written += c;
        }
        return written;
    }

    QString startSequence(bool wordy)
    {
        QString sequence;
        const int items = 1 + below(4);
        for (int i = 0; i < items; ++i) {
            const int kind = below(20);
            if (kind < 12) {
                sequence += startUnit(wordy);
                const int q = below(12);
                if (q < 7)
                    sequence += QStringList{QStringLiteral("+"),   QStringLiteral("*"),     QStringLiteral("?"),
                                            QStringLiteral("{2}"), QStringLiteral("{1,3}"), QStringLiteral("{2,}"),
                                            QStringLiteral("+?")}[q];
            } else if (kind < 14) {
                sequence += QStringLiteral("\\b");
            } else if (kind < 16) {
                sequence += QStringLiteral("(?=") + startUnit(wordy) + QLatin1Char(')');
            } else if (kind < 18) {
                sequence += QStringList{QStringLiteral("("), QStringLiteral("(?:")}[below(2)] + startUnit(wordy) +
                            startUnit(wordy) + QLatin1Char('|') + startUnit(wordy) +
                            (chance(50) ? startUnit(wordy) : QString()) + QLatin1Char(')');
            } else {
                sequence += QStringList{QStringLiteral("(?!a)"), QStringLiteral("$"), QStringLiteral("\\1"),
                                        QStringLiteral(".")}[below(4)];
            }
        }
        return sequence;
    }

    QString startUnit(bool wordy)
    {
        if (wordy)
            return QStringList{QStringLiteral("[a-z]"), QStringLiteral("[A-Z]"),   QStringLiteral("\\w"),
                               QStringLiteral("[.,;]"), QStringLiteral("\\s"),     QStringLiteral("[^a-z ]"),
                               QStringLiteral("e"),     QStringLiteral("t"),       QStringLiteral(" "),
                               QStringLiteral("\\d"),   QStringLiteral("[aeiou]"), QStringLiteral("\\.")}[below(12)];
        return QStringList{QStringLiteral("[a-c]"),    QStringLiteral("[abc]"), QStringLiteral("[A-B\u00E9]"),
                           QStringLiteral("\\w"),      QStringLiteral("\\d"),   QStringLiteral("[ .]"),
                           QStringLiteral("[.@-]"),    QStringLiteral("\\s"),   QStringLiteral("[^a ]"),
                           QString(letter()),          QStringLiteral("\\."),   QStringLiteral("@"),
                           QStringLiteral("\\x{3c3}"), QStringLiteral("\\W")}[below(14)];
    }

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
        return QStringList{QStringLiteral("^"),   QStringLiteral("$"),   QStringLiteral("\\A"), QStringLiteral("\\z"),
                           QStringLiteral("\\b"), QStringLiteral("\\B"), QStringLiteral("\\G")}[below(7)];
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
            // A backtracking verb now and then: what it does depends on where the engine's call began.
            if (chance(4))
                sequence += QStringList{QStringLiteral("(*COMMIT)"), QStringLiteral("(*SKIP)"),
                                        QStringLiteral("(*PRUNE)"), QStringLiteral("(*THEN)")}[below(4)];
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

quint32 seedOr(quint32 fixed)
{
    // QUARROW_DIFFERENTIAL_SEED tries other cases by hand; the suite always runs the fixed ones.
    return qEnvironmentVariableIsSet("QUARROW_DIFFERENTIAL_SEED")
               ? static_cast<quint32>(qEnvironmentVariableIntValue("QUARROW_DIFFERENTIAL_SEED"))
               : fixed;
}
} // namespace

class TestSearchDifferential : public QObject {
    Q_OBJECT
private slots:
    void generatedPatternsAndTexts_data();
    void generatedPatternsAndTexts();
    void generatedPatternsOverRealText_data();
    void generatedPatternsOverRealText();
    void longMatchesOfWideCharacters_data();
    void longMatchesOfWideCharacters();
    void skippedLinesGiveTheSameRows_data();
    void skippedLinesGiveTheSameRows();
    void skippedStartsGiveTheSameRows_data();
    void skippedStartsGiveTheSameRows();
    void queryListsGiveTheRowsOfEachQueryAlone_data();
    void queryListsGiveTheRowsOfEachQueryAlone();
};

void TestSearchDifferential::generatedPatternsAndTexts_data()
{
    QTest::addColumn<bool>("jit");
    QTest::addColumn<bool>("caseless");
    QTest::newRow("jit") << true << false;
    QTest::newRow("interpreter") << false << false;
    QTest::newRow("jit, caseless engine") << true << true;
}

// Short texts in short pieces, each case under a stretch size of its own.
void TestSearchDifferential::generatedPatternsAndTexts()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    std::vector<std::unique_ptr<Pcre2RegexEngine>> engines;
    for (size_t stretch : kStretches) {
        Pcre2Limits limits;
        limits.useJit = jit;
        limits.fixedStretch = stretch;
        engines.push_back(std::make_unique<Pcre2RegexEngine>(limits, Pcre2Options{true, caseless}));
    }
    Generator generator(seedOr(kSeed) + (jit ? 0 : 1) + (caseless ? 2 : 0));
    Outcome outcome;
    int rejected = 0;
    for (int i = 0; i < kCases && outcome.firstDifference.isEmpty(); ++i) {
        const int setting = generator.below(static_cast<int>(engines.size()));
        Pcre2RegexEngine& engine = *engines[static_cast<size_t>(setting)];
        const QStringList patterns{generator.pattern(), generator.pattern()};
        RegexEngine::Compiled first = engine.compile(patterns[0]);
        RegexEngine::Compiled second = engine.compile(patterns[1]);
        if (!first.matcher || !second.matcher) {
            ++rejected;
            continue;
        }
        const QString text = generator.text(120);
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(30));
        // A small match-length limit now and then: the rows until it fails are the loop's.
        const qsizetype maxMatchLength = generator.chance(20) ? 8 + generator.below(20) : kMaxMatchLength;
        compareWithReference({first.matcher.get(), second.matcher.get()}, patterns, text, pieces, maxMatchLength,
                             generator.chance(50), caseless, jit,
                             QStringLiteral("stretch: %1").arg(kStretches[setting]), outcome);
    }
    qInfo("%d cases compared, %d rows; %d rejected, %d queries reached a limit", outcome.compared, outcome.rows,
          rejected, outcome.limited);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    // The grammar makes mostly good patterns, and they find things: a generator gone wrong cannot pass.
    QVERIFY2(rejected < kCases / 4, qPrintable(QStringLiteral("%1 patterns rejected").arg(rejected)));
    QVERIFY2(outcome.compared > kCases / 2, qPrintable(QStringLiteral("%1 compared").arg(outcome.compared)));
    QVERIFY2(outcome.limited < kCases / 5, qPrintable(QStringLiteral("%1 reached a limit").arg(outcome.limited)));
    QVERIFY2(outcome.rows > outcome.compared, qPrintable(QStringLiteral("%1 rows").arg(outcome.rows)));
}

void TestSearchDifferential::generatedPatternsOverRealText_data()
{
    generatedPatternsAndTexts_data();
}

// Patterns made of the words and signs of real texts (the licences every Debian system has), over those texts
// cut into pieces of up to a few thousand code units and searched in stretches of every size the clock may pick.
void TestSearchDifferential::generatedPatternsOverRealText()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    QStringList texts;
    for (const QString& name : {QStringLiteral("GPL-3"), QStringLiteral("Apache-2.0"), QStringLiteral("Artistic")}) {
        QFile file(QStringLiteral("/usr/share/common-licenses/") + name);
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    if (texts.isEmpty())
        QSKIP("No licence texts in /usr/share/common-licenses");
    std::vector<std::unique_ptr<Pcre2RegexEngine>> engines;
    for (size_t stretch : kStretches) {
        Pcre2Limits limits;
        limits.useJit = jit;
        limits.fixedStretch = stretch;
        engines.push_back(std::make_unique<Pcre2RegexEngine>(limits, Pcre2Options{true, caseless}));
    }
    Generator generator(seedOr(kSeed) + 20 + (jit ? 0 : 1) + (caseless ? 2 : 0));
#ifdef QUARROW_SANITIZED
    constexpr int kRealCases = 40;
#else
    constexpr int kRealCases = 200;
#endif
    Outcome outcome;
    int rejected = 0;
    for (int i = 0; i < kRealCases && outcome.firstDifference.isEmpty(); ++i) {
        const QString& whole = texts[generator.below(static_cast<int>(texts.size()))];
        const qsizetype length = std::min<qsizetype>(whole.size(), 2000 + generator.below(12000));
        const QString text = whole.mid(generator.below(static_cast<int>(whole.size() - length + 1)), length);
        const int setting = generator.below(static_cast<int>(engines.size()));
        Pcre2RegexEngine& engine = *engines[static_cast<size_t>(setting)];
        const QStringList patterns{generator.wordPattern(text), generator.wordPattern(text)};
        RegexEngine::Compiled first = engine.compile(patterns[0]);
        RegexEngine::Compiled second = engine.compile(patterns[1]);
        if (!first.matcher || !second.matcher) {
            ++rejected;
            continue;
        }
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(4000));
        compareWithReference({first.matcher.get(), second.matcher.get()}, patterns, text, pieces, kMaxMatchLength,
                             generator.chance(50), caseless, jit,
                             QStringLiteral("stretch: %1").arg(kStretches[setting]), outcome);
    }
    qInfo("%d cases compared, %d rows; %d rejected, %d queries reached a limit", outcome.compared, outcome.rows,
          rejected, outcome.limited);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    QVERIFY2(rejected < kRealCases / 4, qPrintable(QStringLiteral("%1 patterns rejected").arg(rejected)));
    QVERIFY2(outcome.rows > 10 * outcome.compared, qPrintable(QStringLiteral("%1 rows").arg(outcome.rows)));
}

// Texts longer than the reader's pieces, of characters beyond ASCII, with matches and open matches longer than
// a piece, and the match-length limit reached and just not.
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
    QTest::newRow("match length limit") << QStringLiteral("b|a[^x]*x") << mixed << qsizetype(60000);
    QTest::newRow("limit just reached") << QStringLiteral("c\u0436*x|b") << mixed << qsizetype(50002);
    QTest::newRow("limit just passed") << QStringLiteral("c\u0436*x|b") << mixed << qsizetype(50001);
    QTest::newRow("\\G over pieces") << QStringLiteral("\\G[\u0436a]{1000}|b") << mixed << kMaxMatchLength;
}

void TestSearchDifferential::longMatchesOfWideCharacters()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(qsizetype, maxMatchLength);
    Pcre2RegexEngine engine(Pcre2Limits{}, Pcre2Options{true, false});
    RegexEngine::Compiled compiled = engine.compile(pattern);
    RegexEngine::Compiled other = engine.compile(QStringLiteral("[bc]"));
    QVERIFY(compiled.matcher);
    QList<QStringView> pieces;
    for (qsizetype at = 0; at < text.size(); at += kChunkSize)
        pieces << QStringView(text).sliced(at, std::min(kChunkSize, text.size() - at));
    Outcome outcome;
    compareWithReference({compiled.matcher.get(), other.matcher.get()}, {pattern, QStringLiteral("[bc]")}, text, pieces,
                         maxMatchLength, false, false, true, QString(), outcome);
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
    Generator generator(seedOr(kSeed) + 10 + (jit ? 0 : 1) + (caseless ? 2 : 0));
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

// Patterns whose matches can start only at some places, searched with and without skipping the other places, in
// stretches of every size the clock may pick, over generated texts in short pieces and over real prose in long
// ones; each against PCRE2's own loop.
void TestSearchDifferential::skippedStartsGiveTheSameRows_data()
{
    generatedPatternsAndTexts_data();
}

void TestSearchDifferential::skippedStartsGiveTheSameRows()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    QStringList prose;
    for (const QString& name : {QStringLiteral("GPL-3"), QStringLiteral("Apache-2.0")}) {
        QFile file(QStringLiteral("/usr/share/common-licenses/") + name);
        if (file.open(QIODevice::ReadOnly))
            prose << QString::fromUtf8(file.readAll());
    }
    std::vector<std::unique_ptr<Pcre2RegexEngine>> engines;
    for (const bool skipStarts : {true, false}) {
        for (size_t stretch : kStretches) {
            Pcre2Limits limits;
            limits.useJit = jit;
            limits.fixedStretch = stretch;
            limits.skipStarts = skipStarts;
            engines.push_back(std::make_unique<Pcre2RegexEngine>(limits, Pcre2Options{true, caseless}));
        }
    }
    Generator generator(seedOr(kSeed) + 30 + (jit ? 0 : 1) + (caseless ? 2 : 0));
    Outcome outcome;
    int rejected = 0;
    int skipping = 0; // queries whose starts the reading knows
    for (int i = 0; i < kCases && outcome.firstDifference.isEmpty(); ++i) {
        const bool real = !prose.isEmpty() && generator.chance(30);
        const int setting = generator.below(static_cast<int>(engines.size()));
        Pcre2RegexEngine& engine = *engines[static_cast<size_t>(setting)];
        const QStringList patterns{generator.startPattern(real), generator.startPattern(real)};
        RegexEngine::Compiled first = engine.compile(patterns[0]);
        RegexEngine::Compiled second = engine.compile(patterns[1]);
        if (!first.matcher || !second.matcher) {
            ++rejected;
            continue;
        }
        for (const QString& pattern : patterns)
            skipping += matchStartShapes(pattern, caseless).has_value();
        QString text;
        if (real) {
            const QString& whole = prose[generator.below(static_cast<int>(prose.size()))];
            const qsizetype length = std::min<qsizetype>(whole.size(), 500 + generator.below(4000));
            text = whole.mid(generator.below(static_cast<int>(whole.size() - length + 1)), length);
        } else {
            text = generator.text(300);
        }
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(real ? 2000 : 60));
        const qsizetype maxMatchLength = generator.chance(10) ? 8 + generator.below(20) : kMaxMatchLength;
        compareWithReference({first.matcher.get(), second.matcher.get()}, patterns, text, pieces, maxMatchLength,
                             generator.chance(50), caseless, jit,
                             QStringLiteral("stretch: %1, skipping starts: %2")
                                 .arg(kStretches[static_cast<size_t>(setting) % kStretches.size()])
                                 .arg(setting < static_cast<int>(kStretches.size())),
                             outcome);
    }
    qInfo("%d cases compared, %d rows; %d queries with known starts, %d rejected, %d reached a limit", outcome.compared,
          outcome.rows, skipping, rejected, outcome.limited);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    // A generator gone wrong, whose patterns' starts are never known or that never match, cannot pass.
    QVERIFY2(skipping > kCases / 2, qPrintable(QStringLiteral("%1 with known starts").arg(skipping)));
    QVERIFY2(rejected < kCases / 4, qPrintable(QStringLiteral("%1 patterns rejected").arg(rejected)));
    QVERIFY2(outcome.rows > outcome.compared, qPrintable(QStringLiteral("%1 rows").arg(outcome.rows)));
}

// Lists of queries of every kind over generated texts and real prose, each list searched with its plain-text
// queries found by one scan and searched each on its own: the same rows in the same order, each in the same piece;
// and each query's rows are those of PCRE2's loop over the whole text for that query alone. Pieces of every size,
// stretches of every size the clock may pick, and now and then a small match-length limit.
void TestSearchDifferential::queryListsGiveTheRowsOfEachQueryAlone_data()
{
    generatedPatternsAndTexts_data();
}

void TestSearchDifferential::queryListsGiveTheRowsOfEachQueryAlone()
{
    QFETCH(bool, jit);
    QFETCH(bool, caseless);
    QStringList prose;
    for (const QString& name : {QStringLiteral("GPL-3"), QStringLiteral("Apache-2.0")}) {
        QFile file(QStringLiteral("/usr/share/common-licenses/") + name);
        if (file.open(QIODevice::ReadOnly))
            prose << QString::fromUtf8(file.readAll());
    }
    std::vector<std::unique_ptr<Pcre2RegexEngine>> engines;
    for (size_t stretch : kStretches) {
        Pcre2Limits limits;
        limits.useJit = jit;
        limits.fixedStretch = stretch;
        engines.push_back(std::make_unique<Pcre2RegexEngine>(limits, Pcre2Options{true, caseless}));
    }
#ifdef QUARROW_SANITIZED
    constexpr int kLists = 150;
#else
    constexpr int kLists = 500;
#endif
    Generator generator(seedOr(kSeed) + 40 + (jit ? 0 : 1) + (caseless ? 2 : 0));
    Outcome outcome;
    int scanned = 0; // queries the scan served
    int queries = 0;
    const MatchDetailsWanted wanted{true, true};
    for (int i = 0; i < kLists && outcome.firstDifference.isEmpty(); ++i) {
        const bool real = !prose.isEmpty() && generator.chance(40);
        QString text;
        if (real) {
            const QString& whole = prose[generator.below(static_cast<int>(prose.size()))];
            const qsizetype length = std::min<qsizetype>(whole.size(), 500 + generator.below(6000));
            text = whole.mid(generator.below(static_cast<int>(whole.size() - length + 1)), length);
        } else {
            text = generator.text(300);
        }
        const int setting = generator.below(static_cast<int>(engines.size()));
        Pcre2RegexEngine& engine = *engines[static_cast<size_t>(setting)];
        const QStringList patterns = generator.queryList(text);
        std::vector<RegexEngine::Compiled> compiled;
        std::vector<RegexMatcher*> matchers;
        for (const QString& pattern : patterns) {
            compiled.push_back(engine.compile(pattern));
            matchers.push_back(compiled.back().matcher.get());
        }
        const std::unique_ptr<PlainQueryScan> scan = PlainQueryScan::create(matchers, 1);
        const QList<QStringView> pieces = cutIntoPieces(text, generator, 1 + generator.below(real ? 3000 : 40));
        const qsizetype maxMatchLength = generator.chance(15) ? 4 + generator.below(20) : kMaxMatchLength;
        const bool lastAsLast = generator.chance(50);

        // Every row with its piece and query, in the order given.
        const auto rowsInOrder = [&](const PlainQueryScan* plainScan) {
            PieceSearch search(matchers, nullptr, maxMatchLength, nullptr, wanted, plainScan);
            QStringList rows;
            int piece = 0;
            const PieceSearchEvents events{[&](int query, qint64 start, QStringView match) {
                                               const MatchDetails& details = search.details();
                                               QString row = QStringLiteral("%1 %2 %3 %4:%5 ")
                                                                 .arg(piece)
                                                                 .arg(query)
                                                                 .arg(start)
                                                                 .arg(details.line)
                                                                 .arg(details.column) +
                                                             match.toString();
                                               for (const std::optional<QStringView>& group : details.groups)
                                                   row += group ? QLatin1String(" [") + group->toString() +
                                                                      QLatin1Char(']')
                                                                : QStringLiteral(" unset");
                                               rows << row;
                                           },
                                           [&](int query, const QString& failure) {
                                               rows << QStringLiteral("%1 %2 failed: ").arg(piece).arg(query) + failure;
                                           }};
            for (; piece < pieces.size(); ++piece) {
                if (lastAsLast && piece + 1 == pieces.size())
                    search.addLast(pieces[piece], events);
                else
                    search.add(pieces[piece], events);
            }
            search.finish(events);
            return rows;
        };
        const QStringList together = rowsInOrder(scan.get());
        const QStringList alone = rowsInOrder(nullptr);
        ++outcome.compared;
        for (size_t query = 0; query < matchers.size(); ++query) {
            ++queries;
            scanned += scan && scan->textOf(static_cast<int>(query)) >= 0;
        }
        QStringList cut;
        for (QStringView piece : pieces)
            cut << QString::number(piece.size());
        const QString setup = QStringLiteral("queries: %1\nstretch: %2, longest match: %3, last piece as last: %4\n"
                                             "text (%5 code units): %6\npieces: %7")
                                  .arg(shown(patterns.join(QStringLiteral("  ||  "))))
                                  .arg(kStretches[setting])
                                  .arg(maxMatchLength)
                                  .arg(lastAsLast)
                                  .arg(text.size())
                                  .arg(shown(text.left(400)), cut.join(QLatin1Char(' ')));
        if (together != alone) {
            qsizetype at = 0;
            while (at < together.size() && at < alone.size() && together[at] == alone[at])
                ++at;
            outcome.firstDifference = setup + QStringLiteral("\nrow %1 (piece query start line:column text):\n"
                                                             "with the scan:    %2\neach on its own: %3")
                                                  .arg(at)
                                                  .arg(shown(together.value(at, QStringLiteral("(none)"))),
                                                       shown(alone.value(at, QStringLiteral("(none)"))));
            break;
        }
        // Each query's rows against PCRE2's loop for it alone, as compareWithReference() writes them.
        for (int query = 0; query < static_cast<int>(patterns.size()) && outcome.firstDifference.isEmpty(); ++query) {
            if (!matchers[static_cast<size_t>(query)])
                continue;
            QStringList actual;
            const QString prefix = QStringLiteral(" %1 ").arg(query);
            for (const QString& row : together) {
                const qsizetype afterPiece = row.indexOf(QLatin1Char(' '));
                if (row.mid(afterPiece, prefix.size()) != prefix)
                    continue;
                const QString rest = row.mid(afterPiece + prefix.size());
                actual << (rest.startsWith(QLatin1String("failed: ")) ? rest
                                                                      : rest.mid(rest.indexOf(QLatin1Char(' ')) + 1));
            }
            const QStringList expected = referenceRows(patterns[query], text, caseless, jit);
            bool limited = false;
            const bool same = agree(expected, actual, limited);
            outcome.limited += limited;
            outcome.rows += static_cast<int>(expected.size());
            if (!same)
                outcome.firstDifference =
                    setup + QStringLiteral("\nquery %1: ").arg(query) + patterns[query] +
                    QStringLiteral("\nPCRE2's loop: ") + shown(expected.join(QStringLiteral(" / "))) +
                    QStringLiteral("\nthe search:   ") + shown(actual.join(QStringLiteral(" / ")));
        }
    }
    qInfo("%d lists compared, %d rows; %d of %d queries found by the scan, %d reached a limit", outcome.compared,
          outcome.rows, scanned, queries, outcome.limited);
    QVERIFY2(outcome.firstDifference.isEmpty(), qPrintable(outcome.firstDifference));
    // A generator gone wrong, whose lists the scan never serves or that never match, cannot pass; the caseless
    // engine serves none (its matches are not one text).
    if (!caseless)
        QVERIFY2(scanned > queries / 4, qPrintable(QStringLiteral("%1 of %2 scanned").arg(scanned).arg(queries)));
    else
        QCOMPARE(scanned, 0);
    QVERIFY2(outcome.rows > 5 * outcome.compared, qPrintable(QStringLiteral("%1 rows").arg(outcome.rows)));
}

QTEST_GUILESS_MAIN(TestSearchDifferential)
#include "tst_SearchDifferential.moc"
