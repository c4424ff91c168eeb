#include "extract/ReferenceLoop.h"
#include "regex/PlainText.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <numeric>

// PCRE2's own test input (regex/pcre2-testdata: testinput1 holds Perl's features, testinput2 PCRE2's own) as an
// outside reference: every pattern, over a text of its own subject lines and over a licence text, searched piece
// by piece in stretches of every size the clock may pick, must give the rows of PCRE2's own loop over the whole
// text. The files are read as pcre2test reads them: a pattern between delimiters, the modifiers i, m, s and x (and
// their long names) as an inline option setting, indented subject lines with pcre2test's escapes. A test whose
// other modifiers change what is matched (substitution, newline conventions, options the command line cannot
// set) is skipped and counted, as is a pattern whose reference search gives up (PCRE2's match limit). A pattern the
// program reads as plain text must match where that text occurs; where PCRE2's JIT and interpreter disagree, Perl
// decides.
namespace {
#ifdef QUARROW_SANITIZED
// A sample under the sanitizers, whose runs are many times slower: every kSampleEvery-th pattern.
constexpr int kSampleEvery = 7;
#else
constexpr int kSampleEvery = 1;
#endif

const QString kTestData = QStringLiteral(QUARROW_PCRE2_TESTDATA);
// The larger JIT stack a search that ran out of the usual one is made again with, smaller than the program's: the
// patterns here that outgrow one outgrow any, and filling a stack of the program's size takes a tenth of a second.
constexpr size_t kLargeJitStack = 16u * 1024 * 1024;

struct SuiteTest {
    QString file;
    int line = 0;     // where the pattern starts in its file
    QString pattern;  // with the modifiers the program takes as an inline option setting before it
    QString subjects; // the subject lines as one text, each ending with a line feed
    QString skipped;  // why the program cannot express the test; empty when it can
};

// Modifiers that change only what pcre2test prints, not what matches; g is the program's way anyway (every match).
bool showsOnly(const QString& modifier)
{
    static const QStringList kShowing{
        QStringLiteral("B"),           QStringLiteral("I"),         QStringLiteral("g"),
        QStringLiteral("global"),      QStringLiteral("aftertext"), QStringLiteral("allaftertext"),
        QStringLiteral("mark"),        QStringLiteral("info"),      QStringLiteral("bincode"),
        QStringLiteral("fullbincode"), QStringLiteral("debug"),     QStringLiteral("allcaptures"),
        QStringLiteral("allvector"),   QStringLiteral("startchar"), QStringLiteral("jitverify")};
    return kShowing.contains(modifier);
}

// The inline option letter of a modifier, or none.
QString optionLetters(const QString& modifier)
{
    static const QHash<QString, QString> kLetters{
        {QStringLiteral("i"), QStringLiteral("i")},        {QStringLiteral("caseless"), QStringLiteral("i")},
        {QStringLiteral("m"), QStringLiteral("m")},        {QStringLiteral("multiline"), QStringLiteral("m")},
        {QStringLiteral("s"), QStringLiteral("s")},        {QStringLiteral("dotall"), QStringLiteral("s")},
        {QStringLiteral("x"), QStringLiteral("x")},        {QStringLiteral("extended"), QStringLiteral("x")},
        {QStringLiteral("xx"), QStringLiteral("xx")},      {QStringLiteral("extended_more"), QStringLiteral("xx")},
        {QStringLiteral("n"), QStringLiteral("n")},        {QStringLiteral("no_auto_capture"), QStringLiteral("n")},
        {QStringLiteral("dupnames"), QStringLiteral("J")}, {QStringLiteral("ungreedy"), QStringLiteral("U")}};
    return kLetters.value(modifier);
}

// The modifiers after a pattern's closing delimiter as an inline option setting; skipped names one the program
// cannot express. Single letters may run together (/Iix).
QString inlineOptions(const QString& modifiers, const QStringList& defaults, QString& skipped)
{
    QString letters;
    QStringList all = modifiers.split(QLatin1Char(','), Qt::SkipEmptyParts);
    all += defaults;
    for (QString modifier : all) {
        modifier = modifier.trimmed();
        if (modifier.isEmpty() || showsOnly(modifier))
            continue;
        if (const QString named = optionLetters(modifier); !named.isEmpty()) {
            letters += named;
            continue;
        }
        // Letters run together: B, I, g, i, m, n, s and x (xx twice).
        static const QString kSingle = QStringLiteral("BIgimnsx");
        bool single = true;
        for (const QChar c : modifier)
            single = single && kSingle.contains(c);
        if (!single || modifier.count(QLatin1Char('x')) > 2) {
            skipped = QStringLiteral("modifier ") + modifier;
            return {};
        }
        for (const QChar c : modifier)
            if (QStringLiteral("imnsx").contains(c))
                letters += c;
    }
    return letters.isEmpty() ? QString() : QStringLiteral("(?") + letters + QLatin1Char(')');
}

// The pattern with the option setting placed after the options a pattern may start with ((*UCP), (*LIMIT_MATCH=9)),
// which must come first.
QString withOptions(const QString& pattern, const QString& options)
{
    qsizetype at = 0;
    while (pattern.sliced(at).startsWith(QLatin1String("(*"))) {
        qsizetype end = at + 2;
        while (end < pattern.size() && (pattern[end].isUpper() || pattern[end].isDigit() ||
                                        pattern[end] == QLatin1Char('_') || pattern[end] == QLatin1Char('=')))
            ++end;
        if (end >= pattern.size() || pattern[end] != QLatin1Char(')') || end == at + 2)
            break;
        at = end + 1;
    }
    return pattern.left(at) + options + pattern.sliced(at);
}

int hexValue(QChar c)
{
    const int value = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    return value;
}

// A subject line as pcre2test reads it: leading and trailing white space dropped, escapes for characters, \[text]{n}
// for text repeated, modifiers after \= left out. False for what a 16-bit subject cannot hold.
bool subjectText(QStringView line, QString& text)
{
    text.clear();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        if (++i >= line.size())
            return true; // a backslash at the end is ignored
        const QChar e = line[i];
        uint value = 0;
        switch (e.unicode()) {
        case '=':
            return true;
        case 'a':
            text += QChar(7);
            continue;
        case 'b':
            text += QChar(8);
            continue;
        case 'e':
            text += QChar(27);
            continue;
        case 'f':
            text += QChar(12);
            continue;
        case 'n':
            text += QChar(10);
            continue;
        case 'r':
            text += QChar(13);
            continue;
        case 't':
            text += QChar(9);
            continue;
        case 'v':
            text += QChar(11);
            continue;
        case 'x':
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('{')) {
                const qsizetype close = line.indexOf(QLatin1Char('}'), i);
                if (close < 0)
                    return false;
                for (qsizetype k = i + 2; k < close; ++k) {
                    if (hexValue(line[k]) < 0 || value > 0xFFF)
                        return false;
                    value = value * 16 + static_cast<uint>(hexValue(line[k]));
                }
                i = close;
            } else {
                for (int k = 0; k < 2 && i + 1 < line.size() && hexValue(line[i + 1]) >= 0; ++k)
                    value = value * 16 + static_cast<uint>(hexValue(line[++i]));
            }
            text += QChar(static_cast<char16_t>(value));
            continue;
        case 'o':
            return false;
        case '[': {
            // \[text]{count}: text repeated.
            const qsizetype close = line.indexOf(QLatin1String("]{"), i);
            const qsizetype brace = close < 0 ? -1 : line.indexOf(QLatin1Char('}'), close);
            if (brace < 0)
                return false;
            const int count = line.sliced(close + 2, brace - close - 2).toInt();
            if (count <= 0 || count > 100000)
                return false;
            text += line.sliced(i + 1, close - i - 1).toString().repeated(count);
            i = brace;
            continue;
        }
        default:
            break;
        }
        if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
            value = static_cast<uint>(e.unicode() - '0');
            for (int k = 0;
                 k < 2 && i + 1 < line.size() && line[i + 1] >= QLatin1Char('0') && line[i + 1] <= QLatin1Char('7');
                 ++k)
                value = value * 8 + static_cast<uint>(line[++i].unicode() - '0');
            text += QChar(static_cast<char16_t>(value));
            continue;
        }
        if (e.isLetterOrNumber())
            return false; // an escape this reading does not know
        text += e;
    }
    return true;
}

// The tests of one pcre2test input file, read as Latin-1 (pcre2test's 16-bit mode takes a byte as a code unit).
QList<SuiteTest> readTests(const QString& name)
{
    QFile file(kTestData + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    QList<SuiteTest> tests;
    QStringList defaults; // from #pattern
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.startsWith(QLatin1String("#pattern "))) {
                for (const QString& modifier : line.sliced(9).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QString trimmed = modifier.trimmed();
                    if (trimmed.startsWith(QLatin1Char('-')))
                        defaults.removeAll(trimmed.sliced(1));
                    else
                        defaults << trimmed;
                }
            }
            continue;
        }
        // A pattern: the first character is its delimiter; it may go on over several lines.
        SuiteTest test;
        test.file = name;
        test.line = static_cast<int>(i + 1);
        const QChar delimiter = line[0];
        QString text = line.sliced(1);
        qsizetype end = -1;
        for (;;) {
            for (qsizetype k = 0; k < text.size(); ++k) {
                if (text[k] == QLatin1Char('\\')) {
                    ++k;
                } else if (text[k] == delimiter) {
                    end = k;
                    break;
                }
            }
            if (end >= 0 || i + 1 >= lines.size())
                break;
            text += QLatin1Char('\n') + lines[++i];
        }
        if (end < 0)
            break;
        const QString options = inlineOptions(text.sliced(end + 1), defaults, test.skipped);
        test.pattern = withOptions(text.left(end), options);
        // Subject lines up to a blank line.
        while (i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty()) {
            const QString subject = lines[++i].trimmed();
            QString decoded;
            if (subject.startsWith(QLatin1String("\\= ")) || subject == QLatin1String("\\="))
                continue; // a comment
            if (subjectText(subject, decoded))
                test.subjects += decoded + QLatin1Char('\n');
        }
        tests << test;
    }
    return tests;
}

QString licenceText()
{
    QFile file(QStringLiteral("/usr/share/common-licenses/BSD"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Piece lengths, paired with the stretch sizes in turn (each pattern sees every stretch and every piece length).
const QList<qsizetype> kPieceLengths{1, 2, 5, 16, 64, 333, 1024, 4096, 65536};

// A row as rowsOf() writes it, for a match without groups.
QString rowText(const QString& text, qsizetype start, qsizetype end)
{
    const QStringView before = QStringView(text).left(start);
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    return QStringLiteral("%1:%2 ").arg(before.count(QLatin1Char('\n')) + 1).arg(start - lineStart + 1) +
           text.mid(start, end - start);
}

struct Tally {
    int checked = 0;
    int skipped = 0;  // what the program cannot express
    int rejected = 0; // patterns PCRE2 itself rejects (the error tests), by the program too
    int gaveUp = 0;   // the reference gave up
    int rows = 0;
    int plain = 0; // patterns read as plain text
    QStringList differences;
};

// Rows of the program and of the reference for one pattern over one text under every stretch size; the first
// difference is recorded.
void checkPattern(const SuiteTest& test, const QString& text, const QString& textName,
                  std::vector<std::unique_ptr<Pcre2RegexEngine>>& engines, const std::vector<size_t>& settings,
                  int turn, Tally& tally)
{
    const QStringList expected = referenceRows(test.pattern, text, false, true, kLargeJitStack);
    if (failed(expected)) {
        ++tally.gaveUp;
        return;
    }
    tally.rows += static_cast<int>(expected.size());
    // A pattern read as a plain text matches where that text occurs, one occurrence after another.
    if (const std::optional<QString> plain = plainText(test.pattern)) {
        QStringList occurrences;
        for (qsizetype at = text.indexOf(*plain); at >= 0; at = text.indexOf(*plain, at + plain->size()))
            occurrences << rowText(text, at, at + plain->size());
        if (occurrences != expected)
            tally.differences << QStringLiteral("%1:%2: %3\n  read as the plain text %4\n  over %5\n  PCRE2's loop: "
                                                "%6\n  the occurrences: %7")
                                     .arg(test.file)
                                     .arg(test.line)
                                     .arg(shown(test.pattern), shown(*plain), textName,
                                          shown(expected.mid(0, 12).join(QStringLiteral(" / "))),
                                          shown(occurrences.mid(0, 12).join(QStringLiteral(" / "))));
    }
    for (const size_t setting : settings) {
        RegexEngine::Compiled compiled = engines[setting]->compile(test.pattern);
        if (!compiled.matcher) {
            tally.differences << QStringLiteral("%1:%2: %3\n  rejected by the program only: %4")
                                     .arg(test.file)
                                     .arg(test.line)
                                     .arg(test.pattern, compiled.error);
            return;
        }
        const qsizetype pieceLength = kPieceLengths[(setting + static_cast<size_t>(turn)) % kPieceLengths.size()];
        QList<QStringView> pieces;
        for (qsizetype at = 0; at < text.size(); at += pieceLength)
            pieces << QStringView(text).sliced(at, std::min(pieceLength, text.size() - at));
        PieceSearch search({compiled.matcher.get()}, nullptr, kMaxMatchLength, nullptr, MatchDetailsWanted{true, true});
        const QStringList actual = rowsOf(
            search, 1, pieces, [](QStringView piece) { return piece; }, setting % 2 == 0)[0];
        if (actual == expected)
            continue;
        tally.differences << QStringLiteral("%1:%2: %3\n  over %4, stretch %5, pieces of %6\n  PCRE2's loop: %7\n  "
                                            "the search:   %8")
                                 .arg(test.file)
                                 .arg(test.line)
                                 .arg(shown(test.pattern), textName)
                                 .arg(kStretches[setting])
                                 .arg(pieceLength)
                                 .arg(shown(expected.mid(0, 12).join(QStringLiteral(" / "))),
                                      shown(actual.mid(0, 12).join(QStringLiteral(" / "))));
        return;
    }
}

// Perl's rows for each case (a pattern and a text): the loop of the reference, written as rowsOf() writes rows.
// Perl runs the pattern in ASCII mode (/aa), as PCRE2 runs it without Unicode properties. Empty where Perl is not
// there or gives up on a pattern (its own limit on recursion).
QList<std::optional<QStringList>> perlRows(const QList<std::pair<QString, QString>>& cases)
{
    static const char* kScript = R"perl(
use strict; use warnings; binmode STDOUT;
while (defined(my $p = <STDIN>)) {
    my $t = <STDIN>; chomp $p; chomp $t;
    $p = pack("H*", $p); $t = pack("H*", $t); utf8::decode($p); utf8::decode($t);
    my @rows;
    my $ok = eval {
        my $re = qr/$p/aa;
        my $off = 0;
        while ($off <= length $t) {
            pos($t) = $off;
            last unless $t =~ /$re/g;
            my ($s, $e) = ($-[0], $+[0]);
            push @rows, join(",", $s, $e, map { defined $-[$_] ? ($-[$_], $+[$_]) : (-1, -1) } 1 .. $#+);
            $off = ($e == $s || $e <= $off) ? ($e > $off ? $e : $off) + 1 : $e;
        }
        1;
    };
    print $ok ? join(" ", "rows", @rows) : "error", "\n";
}
)perl";
    QProcess perl;
    perl.start(QStringLiteral("perl"), {QStringLiteral("-e"), QString::fromLatin1(kScript)});
    if (!perl.waitForStarted())
        return {};
    QByteArray input;
    for (const auto& [pattern, text] : cases)
        input += pattern.toUtf8().toHex() + '\n' + text.toUtf8().toHex() + '\n';
    perl.write(input);
    perl.closeWriteChannel();
    if (!perl.waitForFinished(60000)) {
        perl.kill();
        perl.waitForFinished();
        return {};
    }
    const QList<QByteArray> lines = perl.readAllStandardOutput().split('\n');
    QList<std::optional<QStringList>> all;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        if (i >= lines.size() || !lines[i].startsWith("rows")) {
            all << std::nullopt;
            continue;
        }
        const QString& text = cases[i].second;
        QStringList rows;
        for (const QByteArray& row : lines[i].split(' ').mid(1)) {
            const QList<QByteArray> offsets = row.split(',');
            const qsizetype start = offsets[0].toLongLong();
            const qsizetype end = offsets[1].toLongLong();
            QString written = rowText(text, start, end);
            for (qsizetype g = 2; g + 1 < offsets.size(); g += 2) {
                const qsizetype from = offsets[g].toLongLong();
                written += from < 0 ? QStringLiteral(" unset")
                                    : QLatin1String(" [") + text.mid(from, offsets[g + 1].toLongLong() - from) +
                                          QLatin1Char(']');
            }
            rows << written;
        }
        all << rows;
    }
    return all;
}

// Whether Perl can be asked about a case: ASCII only (Perl folds letters beyond ASCII that PCRE2 without Unicode
// properties does not), and no $ (which Perl matches before a final line feed too).
bool perlComparable(const QString& pattern, const QString& text)
{
    for (const QString& part : {pattern, text})
        for (const QChar c : part)
            if (c.unicode() >= 0x80)
                return false;
    return !pattern.contains(QLatin1Char('$'));
}
} // namespace

class TestPcre2TestSuite : public QObject {
    Q_OBJECT
private slots:
    void everyPatternGivesTheReferenceRows();
    void whereTheMatchersDifferPerlDecides();
};

void TestPcre2TestSuite::everyPatternGivesTheReferenceRows()
{
    const QString licence = licenceText();
    if (licence.isEmpty())
        QSKIP("No licence text in /usr/share/common-licenses");
    std::vector<std::unique_ptr<Pcre2RegexEngine>> engines;
    for (size_t stretch : kStretches) {
        Pcre2Limits limits;
        limits.fixedStretch = stretch;
        limits.largeJitStackMaxBytes = kLargeJitStack;
        engines.push_back(std::make_unique<Pcre2RegexEngine>(limits, Pcre2Options{true, false}));
    }
    std::vector<size_t> everySetting(engines.size());
    std::iota(everySetting.begin(), everySetting.end(), 0);
    Tally tally;
    int patterns = 0;
    for (const QString& name : {QStringLiteral("testinput1"), QStringLiteral("testinput2")}) {
        const QList<SuiteTest> tests = readTests(name);
        QVERIFY2(tests.size() > 1000, qPrintable(QStringLiteral("%1 tests read from %2").arg(tests.size()).arg(name)));
        for (const SuiteTest& test : tests) {
            if (patterns++ % kSampleEvery != 0)
                continue;
            if (!test.skipped.isEmpty()) {
                ++tally.skipped;
                continue;
            }
            if (referenceRows(test.pattern, QStringLiteral("x"), false, true, kLargeJitStack) ==
                QStringList{QStringLiteral("failed: rejected")}) {
                ++tally.rejected;
                if (engines[0]->compile(test.pattern).matcher)
                    tally.differences << QStringLiteral("%1:%2: %3\n  accepted by the program only")
                                             .arg(name)
                                             .arg(test.line)
                                             .arg(test.pattern);
                continue;
            }
            ++tally.checked;
            tally.plain += plainText(test.pattern).has_value();
            checkPattern(test, test.subjects, QStringLiteral("its subjects"), engines, everySetting, patterns, tally);
            const auto turn = static_cast<size_t>(patterns);
            checkPattern(test, licence, QStringLiteral("the licence"), engines,
                         {turn % kStretches.size(), (turn + 4) % kStretches.size()}, patterns + 1, tally);
        }
    }
    qInfo("%d patterns: %d checked (%d rows; %d read as plain text), %d skipped (modifiers the program cannot "
          "express), %d rejected by PCRE2 and the program, %d searches skipped where PCRE2's loop gave up; %d differ",
          patterns, tally.checked, tally.rows, tally.plain, tally.skipped, tally.rejected, tally.gaveUp,
          static_cast<int>(tally.differences.size()));
    for (const QString& difference : tally.differences)
        qWarning("%s", qPrintable(difference));
    QVERIFY2(tally.differences.isEmpty(), "the rows above differ");
    QVERIFY(tally.checked > tally.skipped);
}

// Where PCRE2's JIT and its interpreter give other rows (recursion and subroutine calls), Perl decides for
// testinput1's patterns, which are Perl's: the program's rows must be Perl's.
void TestPcre2TestSuite::whereTheMatchersDifferPerlDecides()
{
    Pcre2Limits limits;
    limits.largeJitStackMaxBytes = kLargeJitStack;
    Pcre2RegexEngine engine(limits, Pcre2Options{true, false});
    QList<std::pair<QString, QString>> cases;
    QList<QStringList> programRows;
    QList<QStringList> interpreterRows;
    int differing = 0;
    int patterns = 0;
    for (const SuiteTest& test : readTests(QStringLiteral("testinput1"))) {
        if (patterns++ % kSampleEvery != 0 || !test.skipped.isEmpty() || test.subjects.isEmpty())
            continue;
        const QStringList jit = referenceRows(test.pattern, test.subjects, false, true, kLargeJitStack);
        const QStringList interpreter = referenceRows(test.pattern, test.subjects, false, false);
        if (jit == interpreter || failed(jit) || failed(interpreter))
            continue;
        ++differing;
        if (!perlComparable(test.pattern, test.subjects))
            continue;
        RegexEngine::Compiled compiled = engine.compile(test.pattern);
        QVERIFY(compiled.matcher);
        PieceSearch search({compiled.matcher.get()}, nullptr, kMaxMatchLength, nullptr, MatchDetailsWanted{true, true});
        cases << std::pair{test.pattern, test.subjects};
        programRows << rowsOf(
            search, 1, {QStringView(test.subjects)}, [](QStringView piece) { return piece; }, true)[0];
        interpreterRows << interpreter;
    }
    const QList<std::optional<QStringList>> perl = perlRows(cases);
    if (perl.isEmpty() && !cases.isEmpty())
        QSKIP("Perl is not there");
    int asPerl = 0;
    int perlGaveUp = 0;
    QStringList differences;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        if (!perl[i]) {
            ++perlGaveUp;
            continue;
        }
        if (*perl[i] == programRows[i]) {
            ++asPerl;
            continue;
        }
        differences << QStringLiteral("%1 over %2\n  Perl:        %3\n  the program: %4\n  interpreter: %5")
                           .arg(cases[i].first, shown(cases[i].second.left(200)),
                                shown(perl[i]->join(QStringLiteral(" / "))),
                                shown(programRows[i].join(QStringLiteral(" / "))),
                                shown(interpreterRows[i].join(QStringLiteral(" / "))));
    }
    qInfo("%d patterns where PCRE2's JIT and interpreter differ; %d asked of Perl: %d as Perl's, %d Perl gave up on",
          differing, static_cast<int>(cases.size()), asPerl, perlGaveUp);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestPcre2TestSuite)
#include "tst_Pcre2TestSuite.moc"
