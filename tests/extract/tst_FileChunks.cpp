/*
 * Checks the file reader in two forms: readFileChunks() reads a whole file into a list, and
 * FileChunks gives it one chunk at a time through next() or appendNext(). The tests cover how each
 * byte order mark picks the decoding, chunk sizes counted in code units with surrogate pairs never
 * split, and the reports for paths that cannot be read. They also check that a read error is
 * reported exactly once and that the text-only check skips binary files. Read errors are injected
 * by replacing read(), armed through two globals, and init() gives every test a fresh temporary
 * folder with that injection turned off.
 */
#include "extract/FileChunks.h"
#include "io/FileByteOrderMark.h"
#include "io/InputFile.h"
#include "kernel/PlatformError.h"
#include "kernel/Steps.h"
#include "support/Fakes.h"
#include "support/PermissionsBindRoot.h"
#include "text/Utf8Decoder.h"

#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Lets ByteOrderMark be a QTest data column, so the data functions can add it and the tests can
// QFETCH it.
Q_DECLARE_METATYPE(ByteOrderMark)

namespace {
// Read failures on demand: once armed, reads of the file with the armed inode fail with EIO after the
// given number of successful ones. The reader calls read() directly, so this definition takes its place.
std::atomic<ino_t> g_failInode{0};
// The number of reads of the armed file still allowed to succeed. fetch_sub returns the old value,
// so with 2 the first two reads see 2 and 1 and pass, and the third sees 0 and fails. The count
// keeps falling after that, so every later read of that file fails as well.
std::atomic<int> g_readsBeforeFailure{0};
} // namespace

// Because it is defined in the test executable, calls to read() made by the reader resolve here.
// The real read() is found once through dlsym(RTLD_NEXT). Reads of any file whose inode is not
// armed go straight through to it.
extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static const auto realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    // An inode of 0 means nothing is armed. init() resets it to 0 so that a test that stops early
    // cannot leave it armed for the next one.
    if (const ino_t inode = g_failInode.load()) {
        struct stat info {};
        // The && tests fstat and the inode before the count, so reads of other files never use up
        // the armed file's allowance.
        if (::fstat(fd, &info) == 0 && info.st_ino == inode && g_readsBeforeFailure.fetch_sub(1) <= 0) {
            errno = EIO;
            return -1;
        }
    }
    return realRead(fd, buffer, size);
}

namespace {
// The location every error report from the reader must carry, trailing space included.
const QString kLocation = QStringLiteral("in Halvex2021/08/31.Main.ReadFileToStringFSO ");

// N counts the literal's closing zero, so the length is N - 1. Because the size comes from the
// array rather than from a scan for a zero, a literal such as u"\0\0A" keeps its embedded NULs.
template <qsizetype N> QString text(const char16_t (&units)[N])
{
    return QString(reinterpret_cast<const QChar*>(units), N - 1); // no mark detection, unlike fromUtf16
}

// Builds raw bytes from ints, so zeros and high bytes can be written without string literals that
// would stop at a zero or run one escape into the next.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}

// Writes two bytes per UTF-16 code unit in the chosen byte order, with no mark. A surrogate pair
// is written as two units.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    if (littleEndian)
        qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data());
    else
        qToBigEndian<char16_t>(text.utf16(), text.size(), out.data());
    return out;
}

// toUcs4() joins each surrogate pair into one value, and every value then becomes four bytes in
// the chosen order.
QByteArray utf32(const QString& text, bool littleEndian)
{
    QByteArray out;
    for (char32_t code : text.toUcs4()) {
        char unit[4];
        if (littleEndian)
            qToLittleEndian<quint32>(code, unit);
        else
            qToBigEndian<quint32>(code, unit);
        out.append(unit, 4);
    }
    return out;
}

// Produces the file bytes for a mark: the mark's own bytes followed by the text in that encoding.
// ByteOrderMark::None gives plain UTF-8 with nothing in front.
QByteArray encode(const QString& text, ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::None:
        return text.toUtf8();
    case ByteOrderMark::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ByteOrderMark::Utf16Le:
        return QByteArray("\xFF\xFE") + utf16(text, true);
    case ByteOrderMark::Utf16Be:
        return QByteArray("\xFE\xFF") + utf16(text, false);
    case ByteOrderMark::Utf32Le:
        return bytes({0xFF, 0xFE, 0, 0}) + utf32(text, true);
    case ByteOrderMark::Utf32Be:
        return bytes({0, 0, 0xFE, 0xFF}) + utf32(text, false);
    }
    return {};
}

QList<qsizetype> sizesOf(const QStringList& chunks)
{
    QList<qsizetype> sizes;
    for (const QString& chunk : chunks)
        sizes.append(chunk.size());
    return sizes;
}

// Runs work on this thread; should it still be running after a while (blocked opening a FIFO that has no
// writer), opens the FIFO for writing so that it returns, and gives false.
bool finishesWithoutWaitingOn(const QString& fifo, const std::function<void()>& work)
{
    // The watchdog waits on the condition variable. done is set under the mutex before notify_one,
    // so the wake-up cannot be lost between the watchdog's check and its wait.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // With a predicate, wait_for gives false only when the 10 seconds pass while done is still
        // false. A spurious wake-up does not count.
        if (!finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
            rescued = true;
            // The work is blocked opening the FIFO for reading, so a non-blocking open for writing
            // finds a reader, succeeds, and releases it. If the work had already finished, the
            // open fails and nothing is closed.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    work();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // Joining the watchdog before reading rescued makes its write visible to this thread.
    watchdog.join();
    return !rescued;
}
} // namespace

class TestFileChunks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void decodes_data();
    void decodes();
    void chunks_data();
    void chunks();
    void roundTripsEveryEncoding_data();
    void roundTripsEveryEncoding();
    void reportsFilesItCannotRead_data();
    void reportsFilesItCannotRead();
    void refusesAFifoWithoutWaiting();
    void refusesAnUnreadableFile();
    void reportsAReadErrorOnce_data();
    void reportsAReadErrorOnce();
    void reportsAReadErrorAtTheStart();
    void readsAFileThatTellsNoSize();
    void nextAfterTheEndStaysFalse();
    void hasByteOrderMarkFailsLikeTheReader();
    void textOnlyReaderSkipsABinaryFile_data();
    void textOnlyReaderSkipsABinaryFile();

private:
    QString write(const QString& name, const QByteArray& contents);
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTest runs init() before each test function and each data row, so every case starts with an
// empty folder and no armed read failure.
void TestFileChunks::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    g_failInode = 0;
}

// A function that returns a value cannot use QVERIFY, which returns void, so a fixture that cannot
// be written ends the run instead. A short write counts as a failure too.
QString TestFileChunks::write(const QString& name, const QByteArray& contents)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void TestFileChunks::decodes_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<ByteOrderMark>("mark");
    QTest::addColumn<QString>("expected");

    using M = ByteOrderMark;
    // Each mark selects its decoding and is not part of the text.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "a\xC3\xA9\xE2\x82\xAC")
                                << M::Utf8 << text(u"a\u00E9\u20AC");
    // The last four bytes are one surrogate pair, which the reader keeps as two code units.
    QTest::newRow("UTF-16 LE mark") << bytes({0xFF, 0xFE, 'a', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}) << M::Utf16Le
                                    << text(u"a\u00E9\U0001F600");
    QTest::newRow("UTF-16 BE mark") << bytes({0xFE, 0xFF, 0, 'a', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}) << M::Utf16Be
                                    << text(u"a\u00E9\U0001F600");
    QTest::newRow("UTF-32 LE mark") << bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0x00, 0xF6, 0x01, 0}) << M::Utf32Le
                                    << text(u"a\U0001F600");
    QTest::newRow("UTF-32 BE mark") << bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0x01, 0xF6, 0x00}) << M::Utf32Be
                                    << text(u"a\U0001F600");
    // Without a mark: UTF-8, and each stray byte is its Windows-1252 character.
    QTest::newRow("no mark, UTF-8") << QByteArray("a\xC3\xA9\xE2\x82\xAC") << M::None << text(u"a\u00E9\u20AC");
    QTest::newRow("no mark, Latin-1 byte") << QByteArray("caf\xE9!") << M::None << text(u"caf\u00E9!");
    QTest::newRow("no mark, Windows-1252 byte") << QByteArray("5 \x80") << M::None << text(u"5 \u20AC");
    QTest::newRow("CR LF kept") << QByteArray(" a\r\nb\rc\n\r\n ") << M::None << QStringLiteral(" a\r\nb\rc\n\r\n ");
    QTest::newRow("CR LF kept, UTF-16") << encode(QStringLiteral("a\r\nb\r\n"), M::Utf16Le) << M::Utf16Le
                                        << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << M::None << QString();
    // A mark with nothing after it is still detected, and decodes() then expects no chunk at all.
    QTest::newRow("FF FE alone") << bytes({0xFF, 0xFE}) << M::Utf16Le << QString();
    // FF FE 00 00 is taken as the UTF-32 LE mark, not as a UTF-16 LE mark followed by a NUL.
    QTest::newRow("UTF-32 LE mark alone") << bytes({0xFF, 0xFE, 0, 0}) << M::Utf32Le << QString();
    // Two zero bytes not followed by FE FF are no mark, so they decode as two U+0000 characters.
    QTest::newRow("00 00 41 has no mark") << bytes({0, 0, 'A'}) << M::None << text(u"\0\0A");
    // The first two bytes of the UTF-8 mark alone are no mark: each is a stray byte and decodes on
    // its own.
    QTest::newRow("EF BB has no mark") << bytes({0xEF, 0xBB}) << M::None << text(u"\u00EF\u00BB");
    QTest::newRow("a later mark is text") << QByteArray("a\xEF\xBB\xBF") << M::None << text(u"a\uFEFF");
    // Only the first mark is taken off. A second FF FE is text and decodes as U+FEFF.
    QTest::newRow("a second UTF-16 mark is text")
        << bytes({0xFF, 0xFE, 0xFF, 0xFE, 'A', 0}) << M::Utf16Le << text(u"\uFEFFA");
    // Lenient decoding of broken wide text.
    QTest::newRow("UTF-16, odd trailing byte") << bytes({0xFF, 0xFE, 'A'}) << M::Utf16Le << text(u"\uFFFD");
    // In UTF-16 a lone surrogate passes through unchanged, where UTF-32 replaces an invalid value
    // with U+FFFD.
    QTest::newRow("UTF-16, lone surrogates") << bytes({0xFF, 0xFE, 0x00, 0xD8, 'A', 0, 0x00, 0xDC}) << M::Utf16Le
                                             << QString(QChar(0xD800)) + QLatin1Char('A') + QChar(0xDC00);
    // One value above the Unicode range and one surrogate value each become U+FFFD. The 'A' after
    // them decodes normally.
    QTest::newRow("UTF-32, invalid values") << bytes({0xFF, 0xFE, 0, 0, 0, 0, 0x11, 0, 0, 0xD8, 0, 0, 'A', 0, 0, 0})
                                            << M::Utf32Le << text(u"\uFFFD\uFFFDA");
    // Two bytes left over at the end, too few for a UTF-32 unit, give one U+FFFD.
    QTest::newRow("UTF-32, cut last unit")
        << bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'A', 0, 0}) << M::Utf32Be << text(u"A\uFFFD");
}

// Checks mark detection on its own and then the reader. An empty text means no chunk at all, not
// one empty chunk.
void TestFileChunks::decodes()
{
    QFETCH(QByteArray, contents);
    QFETCH(ByteOrderMark, mark);
    QFETCH(QString, expected);

    const QString path = write(QStringLiteral("input.txt"), contents);
    QCOMPARE(byteOrderMarkOfFile(path), mark);
    RecordingErrorReport errors;
    const QStringList chunks = readFileChunks(path, errors);
    QCOMPARE(errors.reports.size(), 0);
    QCOMPARE(chunks.size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(chunks.join(QString()), expected);
}

void TestFileChunks::chunks_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<qsizetype>>("sizes");

    // The rows below treat kChunkSize as 65,536 code units, as their names say.
    const QString a65536(kChunkSize, QLatin1Char('a'));
    const QString a65537 = a65536 + QLatin1Char('b');
    using M = ByteOrderMark;
    QTest::newRow("65,536 characters") << a65536.toLatin1() << a65536 << QList<qsizetype>{kChunkSize};
    QTest::newRow("65,537 characters") << a65537.toLatin1() << a65537 << QList<qsizetype>{kChunkSize, 1};
    // The mark's bytes are not counted: chunk sizes count decoded code units only.
    QTest::newRow("65,536 after the UTF-8 mark") << encode(a65536, M::Utf8) << a65536 << QList<qsizetype>{kChunkSize};
    QTest::newRow("65,536 code units of UTF-16")
        << encode(a65536, M::Utf16Le) << a65536 << QList<qsizetype>{kChunkSize};
    QTest::newRow("65,537 code units of UTF-16")
        << encode(a65537, M::Utf16Be) << a65537 << QList<qsizetype>{kChunkSize, 1};

    // Counted in code units: 32,768 surrogate pairs fill a chunk exactly, and one more unit in front would
    // put the chunk boundary between the halves of the last pair, so that chunk ends one unit early.
    QString pairs;
    // kChunkSize / 2 pairs make exactly kChunkSize code units, so no chunk end falls inside a
    // pair.
    for (int i = 0; i < kChunkSize / 2; ++i)
        pairs += text(u"\U0001F600");
    QTest::newRow("surrogate pairs fill a chunk") << encode(pairs, M::Utf16Le) << pairs << QList<qsizetype>{kChunkSize};
    // With 'x' in front, the unit at index kChunkSize - 1 is a high half. The first chunk
    // therefore stops one unit short, and the second chunk holds the pair, so the sizes are
    // {kChunkSize - 1, 2}.
    const QString shifted = QLatin1Char('x') + pairs;
    QTest::newRow("a chunk ends between the halves of a pair")
        << encode(shifted, M::Utf32Le) << shifted << QList<qsizetype>{kChunkSize - 1, 2};
    QTest::newRow("a pair split by the chunk end, UTF-16")
        << encode(shifted, M::Utf16Le) << shifted << QList<qsizetype>{kChunkSize - 1, 2};
    // A high half in the last place of the first chunk, with nothing after it in the file.
    const QString loneHigh = QString(kChunkSize - 1, QLatin1Char('a')) + QChar(0xD83D);
    // The reader cannot know yet whether a low half follows: the high half waits all the same.
    QTest::newRow("a lone high half ends the file")
        << encode(loneHigh, M::Utf16Le) << loneHigh << QList<qsizetype>{kChunkSize - 1, 1};
    const QString highThenText = loneHigh + QLatin1Char('b');
    QTest::newRow("a lone high half at the chunk end")
        << encode(highThenText, M::Utf16Be) << highThenText << QList<qsizetype>{kChunkSize - 1, 2};

    // The reader takes the file in 64 KiB blocks: a sequence can be cut by the block's end.
    const QString a65535(kChunkSize - 1, QLatin1Char('a'));
    // 65,535 bytes of 'a' and then C3 A9: a 64 KiB block ends after C3. The decoder must hold that
    // byte for the next block rather than decode it as a stray byte, which gives one full chunk of
    // 65,536 units.
    QTest::newRow("2-byte sequence across the block end")
        << (a65535.toLatin1() + "\xC3\xA9") << (a65535 + text(u"\u00E9")) << QList<qsizetype>{kChunkSize};
    const QString a65534(kChunkSize - 2, QLatin1Char('a'));
    // The block ends after two of the four bytes, and the pair decoded from them lands in the last
    // two units of the chunk, which fills it exactly.
    QTest::newRow("4-byte sequence across the block end")
        << (a65534.toLatin1() + "\xF0\x9F\x98\x80") << (a65534 + text(u"\U0001F600")) << QList<qsizetype>{kChunkSize};
    // Here the pair would start at the last unit of the chunk, so the chunk ends one unit early,
    // and the next one holds the pair and 'z', 3 units in all.
    QTest::newRow("4-byte sequence across the block end and the chunk end")
        << (a65535.toLatin1() + "\xF0\x9F\x98\x80z") << (a65535 + text(u"\U0001F600z"))
        << QList<qsizetype>{kChunkSize - 1, 3};
    // E9 is the last byte of the block. Only the space in the next block shows it starts no
    // sequence, so it becomes é and fills the first chunk.
    QTest::newRow("stray byte at the block end")
        << (a65535.toLatin1() + "\xE9 ") << (a65535 + text(u"\u00E9 ")) << QList<qsizetype>{kChunkSize, 1};
    // A sequence cut off by the end of the file: each of its bytes decodes as its own stray
    // character.
    QTest::newRow("cut sequence at the very end")
        << (a65535.toLatin1() + "\xE2\x82") << (a65535 + text(u"\u00E2\u201A")) << QList<qsizetype>{kChunkSize, 1};

    // Many blocks of 3-byte characters: each chunk is filled exactly.
    QString euros(150000, QChar(0x20AC));
    // 150,000 three-byte characters: two full chunks and 150,000 - 131,072 = 18,928 units left for
    // the third.
    QTest::newRow("450,000 bytes of 3-byte characters")
        << euros.toUtf8() << euros << QList<qsizetype>{kChunkSize, kChunkSize, 150000 - 2 * kChunkSize};

    // Stray bytes among sequences over many blocks and chunks: read as UTF-8 each becomes two or three
    // bytes, which moves where its chunk ends in bytes but not in characters.
    QRandomGenerator random(20261213);
    const QByteArray pieces[] = {"a", "\x80", "\x9F", "\xE9", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x82", "\n", "\xFF"};
    QByteArray mixed;
    while (mixed.size() < 3 * kChunkSize)
        mixed += pieces[random.bounded(int(std::size(pieces)))];
    const QString mixedText = Utf8Decoder::decodeAll(mixed);
    QList<qsizetype> mixedSizes;
    // None of the pieces decodes to a surrogate pair, so every chunk but the last is full.
    for (qsizetype left = mixedText.size(); left > 0; left -= kChunkSize)
        mixedSizes << std::min(left, kChunkSize);
    QTest::newRow("stray bytes and sequences over many chunks") << mixed << mixedText << mixedSizes;
}

void TestFileChunks::chunks()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);
    QFETCH(QList<qsizetype>, sizes);

    const QString path = write(QStringLiteral("input.txt"), contents);
    RecordingErrorReport errors;
    const QStringList chunks = readFileChunks(path, errors);
    QCOMPARE(errors.reports.size(), 0);
    QCOMPARE(sizesOf(chunks), sizes);
    QCOMPARE(chunks.join(QString()), expected);

    // Decoded onto the end of a text that holds something already (as a search keeps the text it still
    // needs), the same chunks follow it, and what was there stays.
    FileChunks reader(path, errors);
    const QString kept = QStringLiteral("kept \u00E9 text");
    QString text = kept;
    QList<qsizetype> appendedSizes;
    // before is reset to the text's size after each append, so each entry is how much that one
    // call added.
    for (qsizetype before = text.size(); reader.appendNext(text); before = text.size())
        appendedSizes << text.size() - before;
    QCOMPARE(appendedSizes, sizes);
    QCOMPARE(text, kept + expected);
    QCOMPARE(errors.reports.size(), 0);
}

void TestFileChunks::roundTripsEveryEncoding_data()
{
    QTest::addColumn<ByteOrderMark>("mark");
    QTest::newRow("no mark") << ByteOrderMark::None;
    QTest::newRow("UTF-8") << ByteOrderMark::Utf8;
    QTest::newRow("UTF-16 LE") << ByteOrderMark::Utf16Le;
    QTest::newRow("UTF-16 BE") << ByteOrderMark::Utf16Be;
    QTest::newRow("UTF-32 LE") << ByteOrderMark::Utf32Le;
    QTest::newRow("UTF-32 BE") << ByteOrderMark::Utf32Be;
}

void TestFileChunks::roundTripsEveryEncoding()
{
    QFETCH(ByteOrderMark, mark);

    // A few hundred thousand characters of mixed widths, so that sequences and units fall across many
    // block and chunk ends.
    QRandomGenerator random(20210831);
    // The samples include CR and LF, characters of one to four UTF-8 bytes, and two characters
    // outside the BMP, which need surrogate pairs in UTF-16.
    const char32_t samples[] = {U'a', U'\r', U'\n', U'\u00E9', U'\u20AC', U'\u4E2D', U'\U0001F600', U'\U0010FFFF'};
    QString text;
    // At least five chunks and 1,234 units, so the text spans six chunks.
    while (text.size() < 5 * kChunkSize + 1234) {
        const char32_t code = samples[random.bounded(int(std::size(samples)))];
        text += QString::fromUcs4(&code, 1);
    }
    const QString path = write(QStringLiteral("input.txt"), encode(text, mark));
    RecordingErrorReport errors;
    FileChunks reader(path, errors);
    QString chunk;
    QString joined;
    QList<qsizetype> sizes;
    while (reader.next(chunk)) {
        sizes.append(chunk.size());
        joined += chunk;
    }
    QCOMPARE(errors.reports.size(), 0);
    QCOMPARE(joined, text);
    QStringList chunks;
    for (qsizetype start = 0, i = 0; i < sizes.size(); start += sizes[i++])
        chunks << text.sliced(start, sizes[i]);
    // Full chunks, one unit short where a pair would be split, and the rest.
    qsizetype start = 0;
    // Walks the chunks in order, and start is the offset of chunk i in the text.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const qsizetype end = start + sizes[i];
        const bool splitsPair = end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate();
        QVERIFY2(!splitsPair, qPrintable(QStringLiteral("chunk %1 ends inside a pair").arg(i)));
        // The last chunk may be short, so only the chunks before it are held to the size rule.
        if (end < text.size()) {
            // The unit that would end a full chunk. When it is a high half, the chunk must be
            // exactly one unit shorter.
            const bool pairAhead = text[start + kChunkSize - 1].isHighSurrogate();
            QCOMPARE(sizes[i], pairAhead ? kChunkSize - 1 : kChunkSize);
        }
        start = end;
    }
}

void TestFileChunks::reportsFilesItCannotRead_data()
{
    // Absolute names are used as they stand, empty stays empty, and any other name is placed in
    // the temporary folder.
    QTest::addColumn<QString>("name"); // in the temporary folder; empty for the empty path
    QTest::addColumn<QString>("description");

    QTest::newRow("missing file") << QStringLiteral("missing.txt") << QStringLiteral("File not found: %1");
    // A path that goes through a regular file as if it were a folder is reported as not found.
    QTest::newRow("path through a file") << QStringLiteral("plain.txt/x") << QStringLiteral("File not found: %1");
    QTest::newRow("empty path") << QString() << QStringLiteral("File not found: %1");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Not a regular file: %1");
    // /dev/null is a character device, refused like a folder.
    QTest::newRow("device") << QStringLiteral("/dev/null") << QStringLiteral("Not a regular file: %1");
}

void TestFileChunks::reportsFilesItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QString, description);

    write(QStringLiteral("plain.txt"), "text");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString path = name.isEmpty() || name.startsWith(QLatin1Char('/')) ? name : m_dir->filePath(name);

    RecordingErrorReport errors;
    // The reader reports the failure and gives no chunks, while byteOrderMarkOfFile() throws
    // PlatformError for the same path.
    QCOMPARE(readFileChunks(path, errors), QStringList());
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports[0].description, description.arg(path));
    QCOMPARE(errors.reports[0].location, kLocation);
    // Each kind of failure carries its own line value: 100 for these, 102 when the file cannot be
    // opened, 104 for the first read, 106 for a later read.
    QCOMPARE(errors.reports[0].line, 100);
    QVERIFY_THROWS_EXCEPTION(PlatformError, byteOrderMarkOfFile(path));
}

void TestFileChunks::refusesAFifoWithoutWaiting()
{
    // A FIFO with no writer: opening it for reading would block. finishesWithoutWaitingOn()
    // releases such an open and gives false.
    const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    RecordingErrorReport errors;
    QStringList chunks;
    QVERIFY(finishesWithoutWaitingOn(fifo, [&] { chunks = readFileChunks(fifo, errors); }));
    QCOMPARE(chunks, QStringList());
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports[0].description, QStringLiteral("Not a regular file: ") + fifo);
    QCOMPARE(errors.reports[0].line, 100);

    // Should the path become a FIFO between the check and the open, the open does not wait either.
    QString failure;
    // InputFile::open() is called directly, with no check before it, so the refusal must come from
    // the open itself.
    QVERIFY(finishesWithoutWaitingOn(fifo, [&] {
        try {
            InputFile file;
            file.open(fifo);
        } catch (const PlatformError& error) {
            failure = error.description();
        }
    }));
    QCOMPARE(failure, QStringLiteral("Not a regular file: ") + fifo);
}

void TestFileChunks::refusesAnUnreadableFile()
{
    const QString path = write(QStringLiteral("secret.txt"), "text");
    // Write permission only for the owner, so opening the file for reading is refused while the
    // PermissionsBindRoot object lives.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    RecordingErrorReport errors;
    {
        const PermissionsBindRoot unreadable;
        QVERIFY(unreadable.works());
        QCOMPARE(readFileChunks(path, errors), QStringList());
    }
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports[0].description, QStringLiteral("Cannot open %1: Permission denied").arg(path));
    QCOMPARE(errors.reports[0].location, kLocation);
    QCOMPARE(errors.reports[0].line, 102);
}

void TestFileChunks::reportsAReadErrorOnce_data()
{
    QTest::addColumn<int>("goodReads");
    QTest::addColumn<int>("chunksGiven");
    QTest::addColumn<int>("line");

    // The first read takes a whole block and tests it for a mark; each later read takes one more block,
    // and a block of ASCII makes a chunk.
    QTest::newRow("first read") << 0 << 0 << 104;
    QTest::newRow("second read") << 1 << 1 << 106;
    QTest::newRow("third read") << 2 << 2 << 106;
}

void TestFileChunks::reportsAReadErrorOnce()
{
    QFETCH(int, goodReads);
    QFETCH(int, chunksGiven);
    QFETCH(int, line);

    // Four full chunks and 10 bytes more, so every armed failure comes before the end of the file.
    const QString path = write(QStringLiteral("input.txt"), QByteArray(4 * kChunkSize + 10, 'a'));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The count is set before the inode because read() checks the inode first. Once the inode is
    // armed, a read could otherwise meet a count left over from before.
    g_readsBeforeFailure = goodReads;
    g_failInode = info.st_ino;

    RecordingErrorReport errors;
    FileChunks reader(path, errors);
    QString chunk;
    int given = 0;
    while (reader.next(chunk)) {
        QCOMPARE(chunk, QString(kChunkSize, QLatin1Char('a')));
        ++given;
    }
    QCOMPARE(given, chunksGiven);
    // Another next() after the failure gives false again and adds no second report.
    QVERIFY(!reader.next(chunk)); // stays ended, without a second report
    QCOMPARE(errors.reports.size(), 1);
    QCOMPARE(errors.reports[0].description, QStringLiteral("Cannot read %1: Input/output error").arg(path));
    QCOMPARE(errors.reports[0].location, kLocation);
    QCOMPARE(errors.reports[0].line, line);

    // The whole-file list keeps the chunks read before the failure.
    g_readsBeforeFailure = goodReads;
    RecordingErrorReport listErrors;
    const QStringList chunks = readFileChunks(path, listErrors);
    // Disarmed as soon as the list is read, before the checks that could end the test.
    g_failInode = 0;
    QCOMPARE(chunks.size(), chunksGiven);
    QCOMPARE(listErrors.reports.size(), 1);
    QCOMPARE(listErrors.reports[0].line, line);
}

void TestFileChunks::reportsAReadErrorAtTheStart()
{
    // A regular file whose first read fails for real: this process's memory at address 0.
    const QString path = QStringLiteral("/proc/self/mem");
    RecordingErrorReport errors;
    QCOMPARE(readFileChunks(path, errors), QStringList());
    QCOMPARE(errors.reports.size(), 1);
    QVERIFY2(errors.reports[0].description.startsWith(QStringLiteral("Cannot read /proc/self/mem: ")),
             qPrintable(errors.reports[0].description));
    QCOMPARE(errors.reports[0].line, 104);
}

// The files of /proc tell no size and give a page at a time: all of one is read, not its first page.
void TestFileChunks::readsAFileThatTellsNoSize()
{
    const QString path = QStringLiteral("/proc/self/maps");
    QFile file(path);
    // Skipped where the file is shorter than three pages, since the check below needs text past
    // the first two.
    if (!file.open(QIODevice::ReadOnly) || file.readAll().size() < 3 * 4096)
        QSKIP("no /proc/self/maps of three pages here");
    RecordingErrorReport errors;
    const QString text = readFileChunks(path, errors).join(QString());
    QCOMPARE(errors.reports.size(), 0);
    QVERIFY2(text.size() > 2 * 4096, qPrintable(QString::number(text.size())));
    QVERIFY(text.endsWith(QLatin1Char('\n')));
}

void TestFileChunks::nextAfterTheEndStaysFalse()
{
    const QString path = write(QStringLiteral("input.txt"), "abc");
    RecordingErrorReport errors;
    FileChunks reader(path, errors);
    // The chunk starts with text in it, and next() must replace that text rather than append to
    // it.
    QString chunk = QStringLiteral("left over");
    QVERIFY(reader.next(chunk));
    QCOMPARE(chunk, QStringLiteral("abc"));
    QVERIFY(!reader.next(chunk));
    QVERIFY(!reader.next(chunk));
    QCOMPARE(errors.reports.size(), 0);
}

// byteOrderMarkOfFile() must not block on a FIFO either, and it throws the same description the
// reader reports.
void TestFileChunks::hasByteOrderMarkFailsLikeTheReader()
{
    const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString failure;
    QVERIFY(finishesWithoutWaitingOn(fifo, [&] {
        try {
            byteOrderMarkOfFile(fifo);
        } catch (const PlatformError& error) {
            failure = error.description();
        }
    }));
    QCOMPARE(failure, QStringLiteral("Not a regular file: ") + fifo);
}

void TestFileChunks::textOnlyReaderSkipsABinaryFile_data()
{
    // A file found in a folder was left out as binary by a look at its first 64 KiB; the reader now tells it by
    // the first block it reads anyway, with the same rule.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("binary");
    QTest::newRow("a NUL byte") << QByteArray("x\0y", 3) << true;
    // The NUL is the last byte of the first 64 KiB block, so it is still seen.
    QTest::newRow("a NUL as the last byte of the first 64 KiB") << QByteArray(65535, 'a') + QByteArray(1, '\0') << true;
    // The NUL lies past the first block, which is all the check looks at.
    QTest::newRow("a NUL past the first 64 KiB") << QByteArray(65536, 'a') + QByteArray("\0b", 2) << false;
    // A file with a mark is not binary, even though UTF-16 text holds zero bytes.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFEx\0", 4) << false;
    QTest::newRow("UTF-8 with its mark, then a NUL") << QByteArray("\xEF\xBB\xBFx\0", 5) << false;
    QTest::newRow("plain text") << QByteArray("x\ny\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestFileChunks::textOnlyReaderSkipsABinaryFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, binary);
    const QString path = write(QStringLiteral("file"), contents);

    RecordingErrorReport errors;
    const QStringList everything = readFileChunks(path, errors);
    // The last argument turns the binary check on.
    FileChunks reader(path, errors, nullptr, nullptr, true);
    QCOMPARE(reader.isBinary(), binary);
    QStringList chunks;
    QString chunk;
    while (reader.next(chunk))
        chunks.append(chunk);
    // A binary file gives nothing and reports nothing; any other reads as it would without the check.
    QCOMPARE(chunks, binary ? QStringList() : everything);
    // A skipped binary file counts as read to its end.
    QCOMPARE(reader.atEnd(), true);
    QCOMPARE(errors.reports.size(), 0);
    // Without the check every file is read.
    FileChunks unchecked(path, errors);
    QCOMPARE(unchecked.isBinary(), false);
    // Without the check, next() gives a chunk for any non-empty file, binary or not.
    QCOMPARE(unchecked.next(chunk), !contents.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileChunks)
#include "tst_FileChunks.moc"
