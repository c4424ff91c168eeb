#include "regex/LiteralScan.h"

#include <QRandomGenerator>
#include <QTest>

#include <set>

// The scan finds every occurrence of every text, where it ends, however the text is cut into pieces: generated
// lists (texts inside others, texts that overlap themselves, the same text twice, units beyond ASCII) over generated
// texts, short ones cut into many pieces and long ones whose stretches are scanned in parts side by side.
class TestLiteralScan : public QObject {
    Q_OBJECT
private slots:
    void findsEveryOccurrence();
    void refusesTooLargeAnAutomaton();
};

void TestLiteralScan::findsEveryOccurrence()
{
    QRandomGenerator random(34);
    const std::u16string letters = u"abc\u00e9\u4e2d\U0001F600";
    const auto make = [&](int length) {
        std::u16string text;
        for (int i = 0; i < length; ++i)
            text += letters[random.bounded(static_cast<int>(letters.size()))];
        return text;
    };
    int found = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::u16string> texts;
        const int count = 1 + random.bounded(12);
        for (int i = 0; i < count; ++i) {
            if (i > 0 && random.bounded(4) == 0) {
                const std::u16string& other = texts[random.bounded(i)];
                texts.push_back(random.bounded(2) ? other
                                                  : other.substr(random.bounded(static_cast<int>(other.size()))));
            } else {
                texts.push_back(make(1 + random.bounded(5)));
            }
        }
        const bool longText = round % 4 == 0;
        const std::u16string text = make(longText ? 500 + random.bounded(3000) : random.bounded(80));
        const LiteralScan scan(texts);
        QVERIFY(scan.valid());
        std::vector<std::pair<int, qsizetype>> actual;
        LiteralScan::State state = LiteralScan::kStart;
        for (qsizetype at = 0; at < static_cast<qsizetype>(text.size());) {
            const qsizetype length =
                std::min<qsizetype>(static_cast<qsizetype>(text.size()) - at, 1 + random.bounded(longText ? 2000 : 9));
            scan.scan(text.data(), at, at + length, state,
                      [&](int index, qsizetype end) { actual.emplace_back(index, end); });
            at += length;
        }
        std::vector<std::pair<int, qsizetype>> expected;
        for (size_t end = 1; end <= text.size(); ++end)
            for (size_t index = 0; index < texts.size(); ++index)
                if (texts[index].size() <= end &&
                    text.compare(end - texts[index].size(), texts[index].size(), texts[index]) == 0)
                    expected.emplace_back(static_cast<int>(index), static_cast<qsizetype>(end));
        // In order of end; the texts of one end in any order.
        for (qsizetype i = 1; i < static_cast<qsizetype>(actual.size()); ++i)
            QVERIFY(actual[i - 1].second <= actual[i].second);
        QCOMPARE(std::multiset(actual.begin(), actual.end()), std::multiset(expected.begin(), expected.end()));
        found += static_cast<int>(expected.size());
    }
    QVERIFY(found > 10000);
}

void TestLiteralScan::refusesTooLargeAnAutomaton()
{
    const std::vector<std::u16string> texts{u"abcdef", u"ghijkl"};
    QVERIFY(!LiteralScan(texts, 16).valid());
    QVERIFY(LiteralScan(texts).valid());
}

QTEST_GUILESS_MAIN(TestLiteralScan)
#include "tst_LiteralScan.moc"
