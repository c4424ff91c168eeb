/*
 * Tests Utf8Decoder against expected texts, feeding each byte string whole, split in two at every
 * place and one byte at a time, so a sequence cut between feeds must decode as it does whole.
 * Bytes that begin no valid sequence must come out one character each, by the Windows-1252 table
 * for 0x80 to 0x9F and as Latin-1 above it. The rows cover valid sequences of every length, ASCII
 * runs around them at every offset, and each kind of malformed input.
 */
#include "text/Utf8Decoder.h"

#include <QTest>

namespace {
// The text of a literal, NULs included.
template <qsizetype N> QString text(const char16_t (&units)[N])
{
    // N - 1 drops only the terminator the literal adds.
    return QString(reinterpret_cast<const QChar*>(units), N - 1); // no mark detection, unlike fromUtf16
}

QString decodeInTwo(const QByteArray& bytes, qsizetype split)
{
    Utf8Decoder decoder;
    QString out;
    // Only the second call passes true for the end, so bytes held from the first feed are
    // completed or flushed there; split 0 gives an empty first feed.
    decoder.decode(bytes.constData(), split, out, false);
    decoder.decode(bytes.constData() + split, bytes.size() - split, out, true);
    return out;
}

QString decodeByteByByte(const QByteArray& bytes)
{
    Utf8Decoder decoder;
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        decoder.decode(bytes.constData() + i, 1, out, false);
    // An empty final feed marks the end, turning any byte still held into its stray-byte
    // character.
    decoder.decode(nullptr, 0, out, true);
    return out;
}
} // namespace

class TestUtf8Decoder : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void holdsACutSequenceUntilTheNextFeed();
    void mapsTheHighHalfAsWindows1252();
};

void TestUtf8Decoder::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII with line breaks")
        << QByteArray("Hello, world\r\nnext\rlast\n") << QStringLiteral("Hello, world\r\nnext\rlast\n");
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << text(u"a\0b");
    QTest::newRow("2-byte") << QByteArray("caf\xC3\xA9!") << text(u"caf\u00E9!");
    QTest::newRow("2-byte lowest and highest") << QByteArray("\xC2\x80\xDF\xBF") << text(u"\u0080\u07FF");
    QTest::newRow("3-byte") << QByteArray("\xE2\x82\xAC 5 \xE4\xB8\xAD") << text(u"\u20AC 5 \u4E2D");
    QTest::newRow("3-byte below the surrogates") << QByteArray("\xED\x9F\xBF") << text(u"\uD7FF");
    QTest::newRow("3-byte above the surrogates") << QByteArray("\xEE\x80\x80\xEF\xBF\xBF") << text(u"\uE000\uFFFF");
    QTest::newRow("4-byte") << QByteArray("a\xF0\x9F\x98\x80z") << text(u"a\U0001F600z");
    QTest::newRow("4-byte highest") << QByteArray("\xF4\x8F\xBF\xBF") << text(u"\U0010FFFF");
    QTest::newRow("long ASCII runs around sequences")
        << QByteArray("0123456789abcdefghij\xE2\x82\xAC"
                      "0123456789abcdefg\xE9"
                      "0123456789")
        << text(u"0123456789abcdefghij\u20AC0123456789abcdefg\u00E90123456789");
    QTest::newRow("mixed") << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z") << text(u"a\u00E9\u20AC\U0001F600z");
    // ASCII is widened 16 or 32 bytes at a time: a sequence, a two-byte one (taken on a shorter way) and a stray
    // byte, at every place in and around such runs.
    for (int before = 0; before <= 70; ++before) {
        // before runs 0 to 70 and after fills the rest, so each row has 70 ASCII bytes around one
        // sequence: before 20 puts 20 'a's, the sequence, then 50 'z's.
        const QByteArray ascii = QByteArray(before, 'a');
        const QByteArray after = QByteArray(70 - before, 'z');
        QTest::addRow("euro sign after %d ASCII", before)
            << ascii + "\xE2\x82\xAC" + after
            << QString::fromLatin1(ascii) + text(u"\u20AC") + QString::fromLatin1(after);
        QTest::addRow("e acute after %d ASCII", before)
            << ascii + "\xC3\xA9" + after << QString::fromLatin1(ascii) + text(u"\u00E9") + QString::fromLatin1(after);
        // The stray 0x80 is expected as U+20AC, its Windows-1252 character.
        QTest::addRow("stray byte after %d ASCII", before)
            << ascii + "\x80" + after << QString::fromLatin1(ascii) + text(u"\u20AC") + QString::fromLatin1(after);
    }
    // Bytes that start no valid sequence become their Windows-1252 characters, one each.
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xE9 au lait") << text(u"caf\u00E9 au lait");
    QTest::newRow("Latin-1 e acute at the end") << QByteArray("caf\xE9") << text(u"caf\u00E9");
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xBF") << text(u"\u20AC\u00BF");
    QTest::newRow("FE FF") << QByteArray("\xFE\xFF") << text(u"\u00FE\u00FF");
    QTest::newRow("invalid second byte") << QByteArray("\xE2\x28\xA1") << text(u"\u00E2(\u00A1");
    // The first 0xC3 is followed by another lead byte, so it falls back to U+00C3 alone, and the
    // second starts the two-byte é.
    QTest::newRow("lead byte before a lead byte") << QByteArray("\xC3\xC3\xA9") << text(u"\u00C3\u00E9");
    QTest::newRow("overlong 2-byte") << QByteArray("\xC0\x80\xC1\xBF") << text(u"\u00C0\u20AC\u00C1\u00BF");
    QTest::newRow("overlong 3-byte") << QByteArray("\xE0\x80\xAF") << text(u"\u00E0\u20AC\u00AF");
    // After F0 a second byte of 0x80 is below the range UTF-8 allows there, so F0 stands alone and
    // each 0x80 becomes U+20AC.
    QTest::newRow("overlong 4-byte") << QByteArray("\xF0\x80\x80\x80") << text(u"\u00F0\u20AC\u20AC\u20AC");
    QTest::newRow("surrogate half") << QByteArray("\xED\xA0\x80") << text(u"\u00ED\u00A0\u20AC");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << text(u"\u00F4\u0090\u20AC\u20AC");
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80") << text(u"\u00F5\u20AC");
    // At the end the held 0xE2 0x82 cannot complete, so each becomes its own character, U+00E2
    // then U+201A.
    QTest::newRow("truncated 3-byte at the end") << QByteArray("a\xE2\x82") << text(u"a\u00E2\u201A");
    QTest::newRow("truncated 4-byte at the end") << QByteArray("a\xF0\x9F\x98") << text(u"a\u00F0\u0178\u02DC");
    QTest::newRow("truncated sequence before ASCII") << QByteArray("\xF0\x9F"
                                                                   "ab")
                                                     << text(u"\u00F0\u0178ab");
}

void TestUtf8Decoder::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    QCOMPARE(Utf8Decoder::decodeAll(bytes), expected);
    // split runs from 0 to size inclusive, so one feed is empty at either end; the failure message
    // names the split that went wrong.
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        const QString out = decodeInTwo(bytes, split);
        if (out != expected)
            QFAIL(qPrintable(QStringLiteral("split after byte %1 gave \"%2\"").arg(split).arg(out)));
    }
    QCOMPARE(decodeByteByByte(bytes), expected);
}

void TestUtf8Decoder::holdsACutSequenceUntilTheNextFeed()
{
    Utf8Decoder decoder;
    QString out;
    decoder.decode("a\xF0\x9F", 3, out, false);
    QCOMPARE(out, QStringLiteral("a")); // nothing of the cut sequence yet
    decoder.decode("\x98", 1, out, false);
    // The fourth byte is still missing, so the three held bytes give nothing yet; 0x80 then
    // completes U+1F600.
    QCOMPARE(out, QStringLiteral("a"));
    decoder.decode("\x80"
                   "b",
                   2, out, false);
    QCOMPARE(out, text(u"a\U0001F600b"));
    decoder.decode("\xC3", 1, out, false);
    decoder.decode(nullptr, 0, out, true); // the end: the held byte is a stray byte after all
    QCOMPARE(out, text(u"a\U0001F600b\u00C3"));
}

void TestUtf8Decoder::mapsTheHighHalfAsWindows1252()
{
    // Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined keep their own code point.
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QByteArray bytes;
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        bytes.append(static_cast<char>(byte));
    // The table is indexed by byte - 0x80, and the same 32 values must come both from decodeAll
    // and from windows1252Char for each byte alone.
    QCOMPARE(Utf8Decoder::decodeAll(bytes), QString::fromUtf16(expected, 32));
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        QCOMPARE(windows1252Char(static_cast<unsigned char>(byte)), expected[byte - 0x80]);
    // Everywhere else a stray byte is its Latin-1 character.
    QCOMPARE(Utf8Decoder::decodeAll(QByteArray("\xA0\xE9\xFF")), text(u"\u00A0\u00E9\u00FF"));
}

// Runs under a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestUtf8Decoder)
#include "tst_Utf8Decoder.moc"
