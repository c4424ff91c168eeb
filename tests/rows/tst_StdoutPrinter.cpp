#include "rows/ByteStringSet.h"
#include "rows/DistinctRows.h"
#include "rows/RowPolicy.h"
#include "rows/StdoutPrinter.h"
#include "text/Utf8Encoding.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

namespace {
QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

// The row policy over a printer, fed match texts as the searcher gives them.
struct Rows {
    explicit Rows(int fd, bool keepDuplicates = false)
        : printer(fd)
    {
        options.keepDuplicates = keepDuplicates;
    }
    bool add(const QString& text)
    {
        MatchRecord record;
        record.path = u"f.txt";
        record.text = text;
        return policy.match(record);
    }
    RowOptions options;
    DistinctRows seen;
    StdoutPrinter printer;
    RowPolicy policy{options, seen, printer};
};

// What a printer wrote into a temporary file.
QByteArray written(QTemporaryFile& file)
{
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return reader.readAll();
}
} // namespace

class TestStdoutPrinter : public QObject {
    Q_OBJECT
private slots:
    void utf8_data();
    void utf8();
    void deduplicates();
    void keepsEverythingWithoutASet();
    void manyRowsAcrossBufferFlushes();
    void setGrowsAndKeepsLongTexts();
    void writeFailureIsKept();
    void countsRowsAsPrinted();
};

void TestStdoutPrinter::utf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lone");

    QTest::newRow("ascii") << QStringLiteral("abc") << false << QByteArray("abc") << false;
    QTest::newRow("two bytes") << units({u'a', 0xE9}) << false << QByteArray("a\xC3\xA9") << false;
    QTest::newRow("three bytes") << units({0x20AC}) << false << QByteArray("\xE2\x82\xAC") << false;
    QTest::newRow("surrogate pair") << units({0xD83D, 0xDE00}) << false << QByteArray("\xF0\x9F\x98\x80") << false;
    QTest::newRow("lone high, shown") << units({0xD83D, u'x'}) << false << QByteArray("\xEF\xBF\xBDx") << true;
    QTest::newRow("lone low, shown") << units({0xDE00}) << false << QByteArray("\xEF\xBF\xBD") << true;
    QTest::newRow("lone high, kept") << units({0xD83D}) << true << QByteArray("\xED\xA0\xBD") << true;
    QTest::newRow("lone low, kept") << units({0xDE00}) << true << QByteArray("\xED\xB8\x80") << true;

    // Runs of ASCII are taken eight units at a time: every kind of character at every place in and around
    // such a run.
    const QList<QList<char16_t>> others{{0x7F}, {0x80}, {0xE9}, {0x20AC}, {0xFFFF}, {0xD83D, 0xDE00}};
    for (const QList<char16_t>& other : others) {
        for (int before = 0; before <= 17; ++before) {
            const QString text = QString(before, QLatin1Char('a')) +
                                 QString(reinterpret_cast<const QChar*>(other.constData()), other.size()) +
                                 QString(17 - before, QLatin1Char('z'));
            QTest::addRow("U+%04X after %d ASCII", unsigned(other[0]), before)
                << text << false << text.toUtf8() << false;
        }
    }
    // Short rows are read by two overlapping loads: rows of every length up to 16, all ASCII and with one other
    // character at every place.
    for (int length = 1; length <= 16; ++length) {
        const QString ascii = QStringLiteral("abcdefghijklmnop").left(length);
        QTest::addRow("%d ASCII", length) << ascii << false << ascii.toLatin1() << false;
        for (const char16_t other : {char16_t(0x80), char16_t(0x20AC)}) {
            for (int at = 0; at < length; ++at) {
                QString text = ascii;
                text[at] = QChar(other);
                QTest::addRow("%d units, U+%04X at %d", length, unsigned(other), at)
                    << text << false << text.toUtf8() << false;
            }
        }
    }
}

void TestStdoutPrinter::utf8()
{
    QFETCH(QString, text);
    QFETCH(bool, lossless);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lone);

    std::string out = ">";
    QCOMPARE(appendUtf8(text, out, lossless), lone);
    QCOMPARE(QByteArray::fromStdString(out), QByteArray(">") + bytes);
}

void TestStdoutPrinter::deduplicates()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        Rows rows(file.handle());
        for (const QString& text :
             {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("A"), QString()})
            rows.add(text);
        QVERIFY(!rows.seen.admit(QStringLiteral("a")));
        QVERIFY(!rows.seen.admit(QString()));
        QVERIFY(rows.seen.admit(QStringLiteral("c")));
        // Two different lone halves are two rows, though both are shown as U+FFFD.
        QVERIFY(rows.add(units({0xD800})));
        QVERIFY(rows.add(units({0xD801})));
        QVERIFY(!rows.add(units({0xD800})));
        QCOMPARE(rows.printer.rowsWritten(), 6);
        QCOMPARE(rows.policy.rowsPrinted(), 6);
        QVERIFY(rows.printer.flush());
    }
    QCOMPARE(written(file), QByteArray("b\na\n\nA\n\xEF\xBF\xBD\n\xEF\xBF\xBD\n"));
}

void TestStdoutPrinter::keepsEverythingWithoutASet()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        Rows rows(file.handle(), true);
        rows.add(QStringLiteral("x"));
        rows.add(QStringLiteral("x"));
        rows.add(units({0xE9}));
        QCOMPARE(rows.printer.rowsWritten(), 3);
        QVERIFY(rows.seen.admit(QStringLiteral("x"))); // nothing was looked up, so nothing was kept
    }                                                  // the destructor flushes
    QCOMPARE(written(file), QByteArray("x\nx\n\xC3\xA9\n"));
}

void TestStdoutPrinter::manyRowsAcrossBufferFlushes()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    QByteArray expected;
    {
        Rows rows(file.handle());
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 100000; ++i) {
                const QString row = QStringLiteral("row %1").arg(i);
                rows.add(row);
                if (round == 0)
                    expected += row.toUtf8() + '\n';
            }
        }
        QCOMPARE(rows.printer.rowsWritten(), 100000);
    }
    QCOMPARE(written(file), expected);
}

void TestStdoutPrinter::setGrowsAndKeepsLongTexts()
{
    ByteStringSet set;
    const std::string longText(3 << 20, 'x');
    QVERIFY(set.insert(longText));
    QVERIFY(set.insert(""));
    for (int i = 0; i < 50000; ++i)
        QVERIFY(set.insert(std::to_string(i)));
    for (int i = 0; i < 50000; ++i)
        QVERIFY(!set.insert(std::to_string(i)));
    QVERIFY(!set.insert(longText));
    QVERIFY(!set.insert(""));
    QVERIFY(set.contains(longText.substr(1) + "x"));
    QVERIFY(!set.contains(longText.substr(1)));
    QVERIFY(!set.contains("50000"));
    QCOMPARE(set.size(), size_t(50002));
    // Numbers in the order first added.
    QCOMPARE(set.insertIndexed("17"), std::make_pair(size_t(2 + 17), false));
    QCOMPARE(set.insertIndexed("new"), std::make_pair(size_t(50002), true));
    QCOMPARE(set.at(0), std::string_view(longText));
    QCOMPARE(set.at(1), std::string_view());
    QCOMPARE(set.at(2 + 49999), std::string_view("49999"));
    // Lengths around each change in the size of the length kept in front of a text, and around a block's
    // quarter (kept on its own past it), each followed by a short text in the same block.
    for (const size_t length : {127, 128, 16383, 16384, 262143, 262144, 262145, 1048576}) {
        const std::string text(length, 'a' + length % 26);
        const auto [index, added] = set.insertIndexed(text);
        QVERIFY(added);
        QVERIFY(set.insert("after " + std::to_string(length)));
        QCOMPARE(set.at(index), std::string_view(text));
        QVERIFY(!set.insert(text));
        QVERIFY(!set.contains(text.substr(1)));
    }
    QCOMPARE(set.at(0), std::string_view(longText));
}

void TestStdoutPrinter::writeFailureIsKept()
{
    Rows rows(-1);
    rows.add(QStringLiteral("a"));
    QVERIFY(!rows.printer.flush());
    QVERIFY(rows.printer.writeError().startsWith(QStringLiteral("Cannot write the output: ")));
    rows.add(QStringLiteral("b"));
    QVERIFY(!rows.printer.flush());
    QCOMPARE(rows.printer.rowsWritten(), 2);
}

// -c: each distinct row once, in the order first found, counted as it is printed: two different lone halves
// of a surrogate pair both print as U+FFFD, so they are one row counted twice.
void TestStdoutPrinter::countsRowsAsPrinted()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        Rows rows(file.handle());
        rows.policy.setCounting(true);
        for (const QString& text : {QStringLiteral("b"), units({0xD800}), QStringLiteral("a"), QStringLiteral("b"),
                                    units({0xD801}), QStringLiteral("b")})
            QVERIFY(rows.add(text));
        QCOMPARE(rows.printer.rowsWritten(), 0); // counted rows wait for the end
        rows.policy.finish();
        QCOMPARE(rows.policy.rowsPrinted(), 3);
    }
    QCOMPARE(written(file), QByteArray("3\tb\n2\t\xEF\xBF\xBD\n1\ta\n"));
}

QTEST_GUILESS_MAIN(TestStdoutPrinter)
#include "tst_StdoutPrinter.moc"
