#include "regex/MatchStart.h"
#include "regex/MatchStartScanner.h"

#include <pcre2.h>

#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <set>

// The places the scanner gives are the only ones the engine tries, so a place where PCRE2 finds a match (or a
// partial one at the text's end) that the scanner passes over loses a row. Each pattern is tried at every place
// of generated texts and the scanner must keep every place where a match starts.
namespace {
struct CodeDeleter {
    void operator()(pcre2_code_16* code) const { pcre2_code_free_16(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data_16* data) const { pcre2_match_data_free_16(data); }
};

// Signs the patterns look for, often enough to meet each other, and long runs of one unit, which reach past
// what the scanner looks at in one go.
QString generatedText(QRandomGenerator& random)
{
    static const QString kUnits = QStringLiteral("aZ .!?-@01239\n\t\u00E9\u4E2D");
    QString text;
    const int length = static_cast<int>(random.bounded(400));
    while (text.size() < length) {
        const QChar unit = kUnits[static_cast<int>(random.bounded(static_cast<int>(kUnits.size())))];
        text += random.bounded(20) == 0 ? QString(static_cast<int>(random.bounded(300)), unit) : QString(unit);
    }
    return text;
}

std::set<qsizetype> scannedPlaces(MatchStartScanner& scanner, const QString& text)
{
    std::set<qsizetype> places;
    scanner.startText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    for (qsizetype from = 0; from <= text.size();) {
        const auto [first, last] = scanner.next(from);
        for (qsizetype place = first; place <= last; ++place)
            places.insert(place);
        from = last + 1;
    }
    return places;
}
} // namespace

class TestMatchStartScanner : public QObject {
    Q_OBJECT

private slots:
    void keepsEveryPlaceAMatchStarts_data();
    void keepsEveryPlaceAMatchStarts();
};

void TestMatchStartScanner::keepsEveryPlaceAMatchStarts_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseless"); // the engine's caseless matching, with Unicode properties
    // Patterns whose first unit is a rare sign (the scanner looks for it and tests only its places) and patterns
    // that may start at a letter or a space (it tests whole blocks).
    QTest::newRow("sign, run, follower") << QStringLiteral("[.!?] +[A-Z][a-z]+") << false;
    QTest::newRow("no run needed") << QStringLiteral("[.!?] *[A-Z]") << false;
    QTest::newRow("date") << QStringLiteral("(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d")
                          << false;
    QTest::newRow("digits then a sign") << QStringLiteral("\\d{2,}[.-]") << false;
    QTest::newRow("alternatives") << QStringLiteral("@\\w+|-{2}>?|\\?\\?") << false;
    QTest::newRow("unit before") << QStringLiteral("(?<=[ @])\\d+") << false;
    QTest::newRow("word start") << QStringLiteral("\\b[0-9]+\\b") << false;
    QTest::newRow("line start") << QStringLiteral("(?m)^[-!]+ ") << false;
    QTest::newRow("text start or a sign") << QStringLiteral("\\A[a0]|\\?") << false;
    QTest::newRow("beyond ASCII") << QStringLiteral("[\\x{e9}\\x{4e2d}]+[.!]") << false;
    QTest::newRow("caseless") << QStringLiteral("(?i)-z+\\.") << false;
    QTest::newRow("letters") << QStringLiteral("\\b[a-z]{3,}\\b") << false;
    QTest::newRow("spaces then a sign") << QStringLiteral(" +[!?]") << false;
    QTest::newRow("caseless engine, sign") << QStringLiteral("[.!?] +[a-z\\x{e9}]") << true;
    QTest::newRow("caseless engine, word start") << QStringLiteral("\\b\\d+\\.") << true;
}

void TestMatchStartScanner::keepsEveryPlaceAMatchStarts()
{
    QFETCH(QString, pattern);
    QFETCH(bool, caseless);
    std::optional<std::vector<MatchStartShape>> shapes = matchStartShapes(pattern, caseless);
    QVERIFY2(shapes.has_value(), "the reading knows where this pattern's matches start");
    std::unique_ptr<MatchStartScanner> scanner = MatchStartScanner::create(std::move(*shapes), std::nullopt);
    QVERIFY(scanner);

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code_16, CodeDeleter> code(
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), static_cast<PCRE2_SIZE>(pattern.size()),
                         PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | (caseless ? PCRE2_CASELESS | PCRE2_UCP : 0),
                         &errorCode, &errorOffset, nullptr));
    QVERIFY(code);
    const std::unique_ptr<pcre2_match_data_16, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern_16(code.get(), nullptr));

    QRandomGenerator random(20261214);
    qsizetype starts = 0;
    qsizetype kept = 0;
    qsizetype units = 0;
    for (int i = 0; i < 300; ++i) {
        const QString text = generatedText(random);
        const std::set<qsizetype> places = scannedPlaces(*scanner, text);
        QVERIFY2(places.count(text.size()) == 1, "the end of the text is always kept");
        for (qsizetype place = 0; place <= text.size(); ++place) {
            const int rc = pcre2_match_16(code.get(), reinterpret_cast<PCRE2_SPTR16>(text.utf16()),
                                          static_cast<PCRE2_SIZE>(text.size()), static_cast<PCRE2_SIZE>(place),
                                          PCRE2_ANCHORED | PCRE2_PARTIAL_HARD, data.get(), nullptr);
            if (rc < 0 && rc != PCRE2_ERROR_PARTIAL)
                continue;
            ++starts;
            QVERIFY2(places.count(place) == 1,
                     qPrintable(QStringLiteral("a match starts at %1, which the scanner passed over, in \"%2\"")
                                    .arg(place)
                                    .arg(text)));
        }
        kept += static_cast<qsizetype>(places.size());
        units += text.size() + 1;
    }
    // The texts hold matches, and the scanner passes over places: otherwise it was not tested.
    QVERIFY2(starts > 0, "no match in any text");
    QVERIFY2(kept < units, "the scanner kept every place");
}

QTEST_GUILESS_MAIN(TestMatchStartScanner)
#include "tst_MatchStartScanner.moc"
