/*
 * Checks that WideDecoder turns UTF-16 and UTF-32 bytes of either byte order into a QString,
 * malformed input included. Each data row gives a form, input bytes and the expected text. decodes
 * feeds that input split in two at each byte and then one byte at a time, ending with the last
 * flag true, so units cut across calls must decode the same way.
 */
#include "text/WideDecoder.h"

#include <QTest>

Q_DECLARE_METATYPE(WideDecoder::Form)

namespace {
template <qsizetype N> QString text(const char16_t (&units)[N])
{
    return QString(reinterpret_cast<const QChar*>(units), N - 1);
}

// Taking ints lets rows write 0xAC and friends without narrowing errors; static_cast<char> wraps
// values above 127.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}
} // namespace

class TestWideDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
};

void TestWideDecoder::decodes_data()
{
    QTest::addColumn<WideDecoder::Form>("form");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    using F = WideDecoder::Form;
    // Little-endian pairs 3D D8 and 00 DE read as 0xD83D and 0xDE00, the surrogate pair for
    // U+1F600.
    QTest::newRow("UTF-16 LE") << F::Utf16Le << bytes({'a', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})
                               << text(u"a\u20AC\U0001F600");
    QTest::newRow("UTF-16 BE") << F::Utf16Be << bytes({0, 'a', 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00})
                               << text(u"a\u20AC\U0001F600");
    QTest::newRow("UTF-16 keeps a mark in the text") << F::Utf16Le << bytes({0xFF, 0xFE, 'a', 0}) << text(u"\uFEFFa");
    QTest::newRow("UTF-16 lone surrogates pass") << F::Utf16Be << bytes({0xDC, 0x00, 0, 'a', 0xD8, 0x00})
                                                 << QString(QChar(0xDC00)) + QLatin1Char('a') + QChar(0xD800);
    QTest::newRow("UTF-16 odd last byte") << F::Utf16Le << bytes({'a', 0, 'b'}) << text(u"a\uFFFD");
    // Bytes 00 F6 01 00 read little-endian as 0x0001F600.
    QTest::newRow("UTF-32 LE") << F::Utf32Le << bytes({'a', 0, 0, 0, 0x00, 0xF6, 0x01, 0, 0xFF, 0xFF, 0x10, 0})
                               << text(u"a\U0001F600\U0010FFFF");
    QTest::newRow("UTF-32 BE") << F::Utf32Be << bytes({0, 0, 0, 'a', 0, 0x01, 0xF6, 0x00, 0, 0, 0xFF, 0xFF})
                               << text(u"a\U0001F600\uFFFF");
    // 0x00110000 is one past the highest code point, and so is 0xFFFFFFFF; each gives one U+FFFD.
    QTest::newRow("UTF-32 above U+10FFFF")
        << F::Utf32Le << bytes({0, 0, 0x11, 0, 0xFF, 0xFF, 0xFF, 0xFF}) << text(u"\uFFFD\uFFFD");
    QTest::newRow("UTF-32 surrogates") << F::Utf32Be << bytes({0, 0, 0xD8, 0x00, 0, 0, 0xDF, 0xFF, 0, 0, 0, 'z'})
                                       << text(u"\uFFFD\uFFFDz");
    // Seven bytes leave three after the first unit, so one U+FFFD appears only on the final feed.
    QTest::newRow("UTF-32 cut last unit") << F::Utf32Le << bytes({'a', 0, 0, 0, 'b', 0, 0}) << text(u"a\uFFFD");
    QTest::newRow("empty") << F::Utf32Be << QByteArray() << QString();
}

void TestWideDecoder::decodes()
{
    QFETCH(WideDecoder::Form, form);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);

    // In one feed, split in two at every byte, and byte by byte.
    for (qsizetype split = 0; split <= input.size(); ++split) {
        WideDecoder decoder(form);
        QString out;
        decoder.decode(input.constData(), split, out, false);
        decoder.decode(input.constData() + split, input.size() - split, out, true);
        if (out != expected)
            QFAIL(qPrintable(QStringLiteral("split after byte %1 gave \"%2\"").arg(split).arg(out)));
    }
    WideDecoder decoder(form);
    QString out;
    for (qsizetype i = 0; i < input.size(); ++i)
        decoder.decode(input.constData() + i, 1, out, false);
    // An empty final feed with the last flag set must still report any bytes that never completed
    // a unit.
    decoder.decode(nullptr, 0, out, true);
    QCOMPARE(out, expected);
}

QTEST_GUILESS_MAIN(TestWideDecoder)
#include "tst_WideDecoder.moc"
