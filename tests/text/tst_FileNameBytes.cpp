// File names from the system keep their bytes through the program: decoding then encoding gives back the
// very bytes, whatever they are, and valid UTF-8 reads as the text it spells.

#include "text/FileNameBytes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFileNameBytes : public QObject {
    Q_OBJECT
private slots:
    void bytesComeBack_data();
    void bytesComeBack();
    void textThatIsNoListedNameStaysOpenable();
};

void TestFileNameBytes::bytesComeBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QChar kept[] = {QChar(0xDCE9), QChar(0xDCC3), QChar(0xDC80), QChar(0xDCED), QChar(0xDCA0),
                          QChar(0xDCF4), QChar(0xDC90), QChar(0xDCC0), QChar(0xDCFF)};
    QTest::newRow("ASCII") << QByteArray("plain.txt") << u"plain.txt"_s;
    QTest::newRow("UTF-8 of two, three and four bytes")
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80") << QString::fromUtf8("café € 😀");
    QTest::newRow("a Latin-1 byte") << QByteArray("caf\xE9.txt") << u"caf"_s + kept[0] + u".txt"_s;
    QTest::newRow("a sequence cut short") << QByteArray("a\xC3") << u"a"_s + kept[1];
    QTest::newRow("a lone continuation byte") << QByteArray("\x80x") << QString(kept[2]) + u"x"_s;
    QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80") << QString(kept[3]) + kept[4] + QChar(0xDC80);
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                   << QString(kept[5]) + kept[6] + QChar(0xDC80) + QChar(0xDC80);
    QTest::newRow("an overlong slash") << QByteArray("\xC0\xAF") << QString(kept[7]) + QChar(0xDCAF);
    QTest::newRow("bytes that look like a kept byte's UTF-8")
        << QByteArray("\xED\xB3\xBF\xFF") << QString(kept[3]) + QChar(0xDCB3) + QChar(0xDCBF) + kept[8];
}

void TestFileNameBytes::bytesComeBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeFileName(bytes), text);
    QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
}

void TestFileNameBytes::textThatIsNoListedNameStaysOpenable()
{
    // Half a pair that decoding never gives (typed, not listed) is U+FFFD, never a byte of its own.
    QCOMPARE(encodeFileName(u"a"_s + QChar(0xD800) + u"b"_s), QByteArray("a\xEF\xBF\xBD"
                                                                         "b"));
    QCOMPARE(encodeFileName(QString(QChar(0xDC41))), QByteArray("\xEF\xBF\xBD"));
    // A pattern given as an argument is text: its kept bytes read as U+FFFD.
    QCOMPARE(keptNameBytesReplaced(decodeFileName("x\xE9y")), u"x\uFFFDy"_s);
}

QTEST_GUILESS_MAIN(TestFileNameBytes)
#include "tst_FileNameBytes.moc"
