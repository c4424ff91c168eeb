/*
 * Tests appendUtf8 and StdoutResultSink, which turn QString rows into UTF-8 lines on a file
 * descriptor, and the ByteStringSet they use to drop repeated rows. The utf8 cases run appendUtf8
 * alone against expected bytes. The sink cases write into a QTemporaryFile's handle and read the
 * file back by name once the sink has flushed or been destroyed. A sink built with true drops rows
 * it has already seen, one built with false keeps every row, and a failed write is remembered
 * across later flushes.
 */
#include "cli/ByteStringSet.h"
#include "cli/StdoutResultSink.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

namespace {
// Builds a string code unit by code unit, so lone surrogate halves can be placed exactly where a
// case needs them.
QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

// What a sink wrote into a temporary file.
QByteArray written(QTemporaryFile& file)
{
    // A second QFile opened by name reads the whole file from its start, whatever position the
    // handle the sink wrote through has reached.
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return reader.readAll();
}
} // namespace

class TestStdoutResultSink : public QObject {
    Q_OBJECT
private slots:
    void utf8_data();
    void utf8();
    void deduplicates();
    void keepsEverythingWithoutASet();
    void manyRowsAcrossBufferFlushes();
    void setGrowsAndKeepsLongTexts();
    void writeFailureIsKept();
};

void TestStdoutResultSink::utf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lone");

    QTest::newRow("ascii") << QStringLiteral("abc") << false << QByteArray("abc") << false;
    QTest::newRow("two bytes") << units({u'a', 0xE9}) << false << QByteArray("a\xC3\xA9") << false;
    QTest::newRow("three bytes") << units({0x20AC}) << false << QByteArray("\xE2\x82\xAC") << false;
    QTest::newRow("surrogate pair") << units({0xD83D, 0xDE00}) << false << QByteArray("\xF0\x9F\x98\x80") << false;
    // With lossless false, a lone half becomes the three bytes of U+FFFD. The following 'x' is
    // still written, and the return value reports that a lone half was met.
    QTest::newRow("lone high, shown") << units({0xD83D, u'x'}) << false << QByteArray("\xEF\xBF\xBDx") << true;
    QTest::newRow("lone low, shown") << units({0xDE00}) << false << QByteArray("\xEF\xBF\xBD") << true;
    // With lossless true, the half keeps its own value in the three-byte UTF-8 pattern: 0xD83D
    // gives ED A0 BD.
    QTest::newRow("lone high, kept") << units({0xD83D}) << true << QByteArray("\xED\xA0\xBD") << true;
    QTest::newRow("lone low, kept") << units({0xDE00}) << true << QByteArray("\xED\xB8\x80") << true;

    // Runs of ASCII are taken eight units at a time: every kind of character at every place in and around
    // such a run.
    const QList<QList<char16_t>> others{{0x7F}, {0x80}, {0xE9}, {0x20AC}, {0xFFFF}, {0xD83D, 0xDE00}};
    for (const QList<char16_t>& other : others) {
        for (int before = 0; before <= 17; ++before) {
            // For example, other {0xE9} with before 3 gives "aaa", é and 14 'z', which is 18 units
            // with é at offset 3. QString::toUtf8 supplies the expected bytes.
            const QString text = QString(before, QLatin1Char('a')) +
                                 QString(reinterpret_cast<const QChar*>(other.constData()), other.size()) +
                                 QString(17 - before, QLatin1Char('z'));
            QTest::addRow("U+%04X after %d ASCII", unsigned(other[0]), before)
                << text << false << text.toUtf8() << false;
        }
    }
}

void TestStdoutResultSink::utf8()
{
    QFETCH(QString, text);
    QFETCH(bool, lossless);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lone);

    // Starting out with ">" checks that appendUtf8 appends to the string rather than replacing it.
    std::string out = ">";
    QCOMPARE(appendUtf8(text, out, lossless), lone);
    QCOMPARE(QByteArray::fromStdString(out), QByteArray(">") + bytes);
}

void TestStdoutResultSink::deduplicates()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        // Rows b, a, empty and A are new, so "A" and "a" are told apart by case and an empty text
        // is a row of its own. The second b and the second empty text are dropped.
        StdoutResultSink sink(file.handle(), true);
        for (const QString& text :
             {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("A"), QString()})
            sink.appendResultIfNew(text);
        // These lookups come before any flush, so the set already holds rows still waiting in the
        // buffer.
        QVERIFY(sink.resultExists(QStringLiteral("a")));
        QVERIFY(sink.resultExists(QString()));
        QVERIFY(!sink.resultExists(QStringLiteral("c")));
        // Two different lone halves are two rows, though both are shown as U+FFFD.
        sink.appendResultIfNew(units({0xD800}));
        sink.appendResultIfNew(units({0xD801}));
        sink.appendResultIfNew(units({0xD800}));
        // Six rows: b, a, empty, A, 0xD800 and 0xD801. Repeats are judged on the text itself, not
        // on the bytes printed.
        QCOMPARE(sink.rowsWritten(), 6);
        QVERIFY(sink.flush());
    }
    // The empty text shows up as a bare "\n" between a and A.
    QCOMPARE(written(file), QByteArray("b\na\n\nA\n\xEF\xBF\xBD\n\xEF\xBF\xBD\n"));
}

void TestStdoutResultSink::keepsEverythingWithoutASet()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        // With false there is no set, so the repeated "x" is written twice.
        StdoutResultSink sink(file.handle(), false);
        sink.appendResult(QStringLiteral("x"));
        sink.appendResult(QStringLiteral("x"));
        sink.appendResult(units({0xE9}));
        QCOMPARE(sink.rowsWritten(), 3);
    } // the destructor flushes
    QCOMPARE(written(file), QByteArray("x\nx\n\xC3\xA9\n"));
}

void TestStdoutResultSink::manyRowsAcrossBufferFlushes()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    QByteArray expected;
    {
        StdoutResultSink sink(file.handle(), true);
        for (int round = 0; round < 2; ++round) {
            // Round 0 writes about 988,890 bytes: 10 rows of 6 bytes, 90 of 7, 900 of 8, 9000 of 9
            // and 90000 of 10. Round 1 repeats every row and adds none.
            for (int i = 0; i < 100000; ++i) {
                const QString row = QStringLiteral("row %1").arg(i);
                sink.appendResultIfNew(row);
                if (round == 0)
                    expected += row.toUtf8() + '\n';
            }
        }
        QCOMPARE(sink.rowsWritten(), 100000);
    }
    QCOMPARE(written(file), expected);
}

void TestStdoutResultSink::setGrowsAndKeepsLongTexts()
{
    ByteStringSet set;
    // 3 << 20 is 3,145,728 'x' bytes, which is far longer than any of the number texts.
    const std::string longText(3 << 20, 'x');
    // insert returns true only when the text was not yet in the set.
    QVERIFY(set.insert(longText));
    QVERIFY(set.insert(""));
    for (int i = 0; i < 50000; ++i)
        QVERIFY(set.insert(std::to_string(i)));
    for (int i = 0; i < 50000; ++i)
        QVERIFY(!set.insert(std::to_string(i)));
    QVERIFY(!set.insert(longText));
    QVERIFY(!set.insert(""));
    // Dropping the first 'x' and adding one at the end rebuilds the long text exactly. The version
    // one byte shorter must not match it.
    QVERIFY(set.contains(longText.substr(1) + "x"));
    QVERIFY(!set.contains(longText.substr(1)));
    QVERIFY(!set.contains("50000"));
    // The count is 50,000 number texts plus the long text and the empty text.
    QCOMPARE(set.size(), size_t(50002));
}

void TestStdoutResultSink::writeFailureIsKept()
{
    // Descriptor -1 makes every write fail.
    StdoutResultSink sink(-1, true);
    sink.appendResultIfNew(QStringLiteral("a"));
    QVERIFY(!sink.flush());
    QVERIFY(sink.writeError().startsWith(QStringLiteral("Cannot write the output: ")));
    sink.appendResultIfNew(QStringLiteral("b"));
    QVERIFY(!sink.flush());
    // Rows are counted when they are appended, whether or not they ever reach the file.
    QCOMPARE(sink.rowsWritten(), 2);
}

QTEST_GUILESS_MAIN(TestStdoutResultSink)
#include "tst_StdoutResultSink.moc"
