#include "extract/FileChunks.h"
#include "kernel/ReportLocations.h"

#include "kernel/Steps.h"
#include "platform/ByteOrderMark.h"
#include "platform/InputFile.h"
#include "platform/Utf8Decoder.h"
#include "platform/WideDecoder.h"

#include <optional>
#include <QStringList>

// The reader's numbered steps, as the error report names them.
//   100  get the file: it must exist and be a regular file
//   102  open it for reading
//   104  read the first block and test it for a byte-order mark
//   106  read and decode the rest, one chunk per call of next()
namespace {
constexpr qsizetype kBlockSize = 64 * 1024;
// A feed sized to the room left in the chunk can still overshoot it by the few code units of a sequence
// held from the feed before (three at most); the chunk buffer is reserved with that much over.
constexpr qsizetype kChunkSlack = 8;

std::optional<WideDecoder::Form> wideForm(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::Utf16Le:
        return WideDecoder::Form::Utf16Le;
    case ByteOrderMark::Utf16Be:
        return WideDecoder::Form::Utf16Be;
    case ByteOrderMark::Utf32Le:
        return WideDecoder::Form::Utf32Le;
    case ByteOrderMark::Utf32Be:
        return WideDecoder::Form::Utf32Be;
    case ByteOrderMark::None:
    case ByteOrderMark::Utf8:
        break;
    }
    return std::nullopt;
}
} // namespace

struct FileChunks::State {
    State(ErrorReport& errors, ReadBuffers* reuse)
        : steps(errors, locationText(ReportLocation::readFile))
        , buffers(reuse ? *reuse : own)
        , block(buffers.block)
        , building(buffers.building)
    {
        building.resize(0);
    }

    void decode(const char* data, qsizetype size, bool final)
    {
        if (wide)
            wide->decode(data, size, building, final);
        else
            utf8.decode(data, size, building, final);
    }

    // Reads the first block and picks the decoder by its byte-order mark, which is skipped.
    void start()
    {
        if (!block)
            block.reset(new char[kBlockSize]); // no zeroing: only what was read is looked at
        blockSize = file.readFully(block.get(), kBlockSize);
        atEnd = blockSize < kBlockSize;
        const ByteOrderMark mark = byteOrderMarkOf(block.get(), blockSize);
        blockPos = byteOrderMarkLength(mark);
        if (const auto form = wideForm(mark))
            wide.emplace(*form);
        building.reserve(kChunkSize + kChunkSlack);
    }

    // Decodes until the chunk being built is full or the file has ended.
    void fill()
    {
        while (building.size() < kChunkSize && !decoded) {
            if (blockPos == blockSize) {
                if (!atEnd) {
                    blockSize = file.read(block.get(), kBlockSize);
                    blockPos = 0;
                    atEnd = blockSize == 0;
                    continue;
                }
                decode(nullptr, 0, true);
                decoded = true;
                file.close();
                break;
            }
            // Feed no more bytes than the chunk has room for code units, so it overshoots by a few at most:
            // a UTF-8 byte gives at most one code unit, and two bytes of UTF-16 or UTF-32 at most one.
            const qsizetype room = kChunkSize - building.size();
            const qsizetype feed = qMin(blockSize - blockPos, wide ? 2 * room : room);
            decode(block.get() + blockPos, feed, false);
            blockPos += feed;
        }
    }

    void fail()
    {
        failed = true;
        file.close();
        building.resize(0);
    }

    Steps steps;
    ReadBuffers own;
    ReadBuffers& buffers;
    InputFile file;
    std::unique_ptr<char[]>& block;
    qsizetype blockSize = 0;
    qsizetype blockPos = 0;
    bool atEnd = false;   // the file gave its last byte
    bool decoded = false; // the decoder has been given the end, too
    bool failed = false;
    Utf8Decoder utf8;
    std::optional<WideDecoder> wide;
    QString& building; // the next chunk, filled up to kChunkSize (and a few units over, carried to the one after)
};

FileChunks::FileChunks(const QString& path, ErrorReport& errors, ReadBuffers* reuse)
    : m_state(std::make_unique<State>(errors, reuse))
{
    State& s = *m_state;
    const bool ready = s.steps(100, [&] { InputFile::checkRegular(path); }) &&
                       s.steps(102, [&] { s.file.open(path); }) && s.steps(104, [&] { s.start(); });
    if (!ready)
        s.fail();
}

FileChunks::~FileChunks() = default;

bool FileChunks::next(QString& chunk)
{
    State& s = *m_state;
    if (s.failed)
        return false;
    if (!s.steps(106, [&] { s.fill(); })) {
        s.fail();
        return false;
    }
    if (s.building.isEmpty())
        return false;
    qsizetype cut = qMin(s.building.size(), kChunkSize);
    // A chunk never ends between the two halves of a surrogate pair: a high half at the end waits for the
    // next chunk, with the low half that follows it (or may yet follow it, when the file goes on).
    if (cut > 1 && s.building[cut - 1].isHighSurrogate() &&
        (cut < s.building.size() ? s.building[cut].isLowSurrogate() : !s.decoded))
        --cut;
    QString excess;
    if (s.building.size() > cut) {
        excess = s.building.sliced(cut);
        s.building.truncate(cut);
    }
    // Hand the filled buffer over and take the caller's old one for the next chunk.
    chunk.swap(s.building);
    s.building.resize(0);
    s.building.reserve(kChunkSize + kChunkSlack);
    s.building.append(excess);
    return true;
}

bool FileChunks::atEnd() const
{
    const State& s = *m_state;
    return s.failed || (s.decoded && s.building.isEmpty());
}

QStringList readFileChunks(const QString& path, ErrorReport& errors)
{
    QStringList chunks;
    FileChunks reader(path, errors);
    QString chunk;
    while (reader.next(chunk))
        chunks.append(std::move(chunk));
    return chunks;
}
