// The keyed scrambler of the stored sample list: the byte arithmetic, the cyclic key, the length, the round
// trip of every path, the one byte that does not come back, and the yield before every byte.

#include "app/TextScrambler.h"
#include "kernel/PlatformError.h"

#include <QTest>

namespace {
// Eight characters, so the ninth byte of any text is scrambled with the first letter again; that
// first letter 'm' is 109, the number the single-byte rows add.
const QString kKey = QStringLiteral("marigold");

// Returns the codes from first up to 255 in order: 255 bytes when first is 1, 256 when it is 0.
// The counter is an int so that the loop can pass 255 and stop; a char counter would wrap back
// instead.
QByteArray allBytesFrom(int first)
{
    QByteArray bytes;
    for (int code = first; code <= 255; ++code)
        bytes.append(static_cast<char>(code));
    return bytes;
}
} // namespace

class TestTextScrambler : public QObject {
    Q_OBJECT
private slots:
    void scramblesByAddingTheKeyAndWrapsBy255_data();
    void scramblesByAddingTheKeyAndWrapsBy255();
    void theNinthCharacterUsesTheKeysFirstAgain();
    void keepsTheLengthOfAsciiText();
    void everyByteButZeroComesBack();
    void byteZeroComesBackAs255();
    void scrambledTextHoldsOnlyCodes1To255();
    void pathsRoundTrip_data();
    void pathsRoundTrip();
    void emptyTextStaysEmpty();
    void yieldsOncePerByte();
    void refusesAnEmptyKey();
    void refusesCharactersAbove255WhenUnscrambling();
};

// Each row scrambles one byte, so only the key's first byte, 109, is added. A sum above 255 has
// 255 taken off, so results stay in 1..255: 146+109=255 stays, 147+109=256 becomes 1, and
// 255+109=364 becomes 109.
void TestTextScrambler::scramblesByAddingTheKeyAndWrapsBy255_data()
{
    QTest::addColumn<int>("textCode");
    QTest::addColumn<int>("scrambledCode");
    // 'm' is 109.
    QTest::newRow("no wrap") << int('A') << 65 + 109;
    QTest::newRow("sum exactly 255 stays") << 146 << 255;
    QTest::newRow("sum 256 wraps to 1, not 0") << 147 << 1;
    QTest::newRow("largest sum") << 255 << 109;
    // Byte 0 scrambles to 109, just as byte 255 does in the row above, so unscrambling cannot tell
    // the two apart; byteZeroComesBackAs255 checks which one it gives.
    QTest::newRow("zero") << 0 << 109;
}

void TestTextScrambler::scramblesByAddingTheKeyAndWrapsBy255()
{
    QFETCH(int, textCode);
    QFETCH(int, scrambledCode);
    // The key goes in as its UTF-8 bytes, and {} is an empty yield function.
    const QByteArray scrambled = scrambleBytes(QByteArray(1, static_cast<char>(textCode)), kKey.toUtf8(), {});
    QCOMPARE(scrambled.size(), 1);
    QCOMPARE(static_cast<unsigned char>(scrambled[0]), scrambledCode);
}

void TestTextScrambler::theNinthCharacterUsesTheKeysFirstAgain()
{
    // 'a' (97) plus m a r i g o l d (109 97 114 105 103 111 108 100), then m a again.
    QCOMPARE(scrambleText(QStringLiteral("aaaaaaaaaa"), kKey, {}),
             QString::fromLatin1("\xCE\xC2\xD3\xCA\xC8\xD0\xCD\xC5\xCE\xC2"));
}

void TestTextScrambler::keepsTheLengthOfAsciiText()
{
    const QString text = QStringLiteral("/opt/quarrow/Samples/harbour-log.txt|/opt/quarrow/Samples/garden-notes.txt");
    // ASCII text is one UTF-8 byte per character, and each byte scrambles to one character, so the
    // length holds both ways.
    QCOMPARE(scrambleText(text, kKey, {}).size(), text.size());
    QCOMPARE(unscrambleText(scrambleText(text, kKey, {}), kKey, {}).size(), text.size());
}

void TestTextScrambler::everyByteButZeroComesBack()
{
    const QByteArray bytes = allBytesFrom(1);
    const QByteArray scrambled = scrambleBytes(bytes, kKey.toUtf8(), {});
    // The scramble must change the bytes, so the round trip below cannot pass by doing nothing.
    QVERIFY(scrambled != bytes);
    QCOMPARE(unscrambleBytes(scrambled, kKey.toUtf8(), {}), bytes);
}

void TestTextScrambler::byteZeroComesBackAs255()
{
    // The size 3 is given because the literal's NUL would otherwise end it after 'a'.
    const QByteArray text("a\0b", 3);
    const QByteArray back = unscrambleBytes(scrambleBytes(text, kKey.toUtf8(), {}), kKey.toUtf8(), {});
    // The literal is split so that the b is not read together with \xFF as one longer hex escape.
    QCOMPARE(back, QByteArray("a\xFF"
                              "b"));
    // As text, code 0 is one UTF-8 byte 0, which comes back as the byte 255: no valid UTF-8, so the text holds
    // the replacement character there. A path never holds code 0.
    QCOMPARE(unscrambleText(scrambleText(QString::fromUtf8(text), kKey, {}), kKey, {}), QStringLiteral("a\uFFFDb"));
}

void TestTextScrambler::scrambledTextHoldsOnlyCodes1To255()
{
    // Latin-1 turns the 256 bytes into the characters 0..255, and those from 128 up are two UTF-8
    // bytes each. The scrambled text is therefore longer than 256, but each of its characters must
    // still be one code from 1 to 255.
    const QString scrambled = scrambleText(QString::fromLatin1(allBytesFrom(0)), kKey, {});
    for (const QChar c : scrambled)
        QVERIFY2(c.unicode() >= 1 && c.unicode() <= 255, qPrintable(QString::number(c.unicode())));
}

void TestTextScrambler::pathsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("ascii paths") << QStringLiteral("/home/ann/Samples/a.txt|/home/ann/Samples/b.txt") << kKey;
    QTest::newRow("accented") << QStringLiteral("/home/zoë/Samples/café menu.txt") << kKey;
    QTest::newRow("cyrillic and cjk") << QStringLiteral("/srv/Образцы/日本語.txt") << kKey;
    QTest::newRow("outside the basic plane") << QStringLiteral("/tmp/\U0001F600/x.txt") << kKey;
    QTest::newRow("control and high bytes") << QStringLiteral("tab\there|\u00FF\u00FE") << kKey;
    QTest::newRow("non-ascii key") << QStringLiteral("/home/zoë/a.txt") << QStringLiteral("sésame");
    QTest::newRow("one-letter key") << QStringLiteral("/x/y") << QStringLiteral("z");
}

void TestTextScrambler::pathsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString scrambled = scrambleText(text, key, {});
    QVERIFY(scrambled != text);
    // The scrambled text has one character per UTF-8 byte of the input, not per character, so the
    // one character outside the basic plane counts as four.
    QCOMPARE(scrambled.size(), text.toUtf8().size());
    QCOMPARE(unscrambleText(scrambled, key, {}), text);
}

void TestTextScrambler::emptyTextStaysEmpty()
{
    QCOMPARE(scrambleText(QString(), kKey, {}), QString());
    QCOMPARE(unscrambleText(QString(), kKey, {}), QString());
}

void TestTextScrambler::yieldsOncePerByte()
{
    int yields = 0;
    const YieldFunction count = [&yields] { ++yields; };
    // zoë is three characters, but ë is two UTF-8 bytes.
    const QString scrambled = scrambleText(QStringLiteral("zoë"), kKey, count);
    QCOMPARE(yields, 4); // four UTF-8 bytes
    yields = 0;
    // The scrambled text is four characters, each one byte when unscrambled, so unscrambling also
    // yields four times.
    unscrambleText(scrambled, kKey, count);
    QCOMPARE(yields, 4);
}

void TestTextScrambler::refusesAnEmptyKey()
{
    QVERIFY_THROWS_EXCEPTION(PlatformError, scrambleText(QStringLiteral("a"), QString(), {}));
    QVERIFY_THROWS_EXCEPTION(PlatformError, unscrambleText(QStringLiteral("a"), QString(), {}));
}

void TestTextScrambler::refusesCharactersAbove255WhenUnscrambling()
{
    // U+0100 cannot stand for one byte; scrambled text holds only codes up to 255.
    QVERIFY_THROWS_EXCEPTION(PlatformError, unscrambleText(QStringLiteral("ab\u0100"), kKey, {}));
}

QTEST_GUILESS_MAIN(TestTextScrambler)
#include "tst_TextScrambler.moc"
