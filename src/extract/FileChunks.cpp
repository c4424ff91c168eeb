#include "extract/FileChunks.h"

#include "extract/SearchFailure.h"
#include "io/InputFile.h"
#include "sources/ByteSource.h"
#include "text/ByteOrderMark.h"
#include "text/Utf8Decoder.h"
#include "text/WideDecoder.h"

#include <cstring>
#include <optional>
#include <QStringList>

namespace {
constexpr qsizetype kBlockSize = 64 * 1024;
// The longest byte-order mark.
constexpr qsizetype kMarkBytes = 4;
// How often a wait for a stream's next bytes looks at the stop flag.
constexpr int kStreamWaitMs = 50;
} // namespace

struct FileChunks::State {
    State(SearchFailures& failures, const QString& filePath, ReadBuffers* reuse, const std::atomic<bool>* stopFlag)
        : failures(failures)
        , path(filePath)
        , stop(stopFlag)
        , buffers(reuse ? *reuse : own)
        , block(buffers.block)
        , carry(buffers.carry)
    {
        carry.resize(0);
    }

    void decode(const char* data, qsizetype size, QString& out, bool final)
    {
        if (wide)
            wide->decode(data, size, out, final);
        else
            utf8.decode(data, size, out, final);
    }

    // Reads the first block and picks the decoder by its byte-order mark, which is skipped.
    void start()
    {
        if (!block)
            block.reset(new char[kBlockSize]); // no zeroing: only what was read is looked at
        if (bytes->isStream()) {
            // A stream's bytes come as they are written: enough for a byte-order mark, or the end, will do.
            blockSize = 0;
            while (blockSize < kMarkBytes && waitForBytes()) {
                const qsizetype got = bytes->read(block.get() + blockSize, kBlockSize - blockSize);
                atEnd = got == 0;
                if (atEnd)
                    break;
                blockSize += got;
            }
        } else {
            blockSize = bytes->readFully(block.get(), kBlockSize);
            atEnd = blockSize < kBlockSize;
        }
        const ByteOrderMark mark = byteOrderMarkOf(block.get(), blockSize);
        binary = textOnly && mark == ByteOrderMark::None &&
                 std::memchr(block.get(), 0, static_cast<size_t>(blockSize)) != nullptr;
        blockPos = byteOrderMarkLength(mark);
        if (const auto form = wideFormOf(mark))
            wide.emplace(*form);
    }

    // Decodes onto the end of out until what it holds from start on fills a chunk or the file has ended.
    void fill(QString& out, qsizetype start)
    {
        readUntil([&] { return out.size() - start >= kChunkSize; },
                  [&](const char* data, qsizetype size, bool final) { decode(data, size, out, final); },
                  [&] { return kChunkSize - (out.size() - start); });
    }

    // Feeds the decoder block by block until full() holds or the file has ended. A feed is no longer than
    // room() bytes (two bytes a unit for the wide forms): no byte of 8-bit text gives more than one code unit,
    // and no two of UTF-16 or UTF-32, so a chunk overshoots by no more than a held sequence's few units.
    template <typename Full, typename Decode, typename Room>
    void readUntil(const Full& full, const Decode& decodeFeed, const Room& room)
    {
        while (!full() && !decoded) {
            if (blockPos == blockSize) {
                if (!atEnd) {
                    // A stream with nothing more for now hands on what has come; with nothing yet, it waits.
                    if (bytes->isStream() && (room() < kChunkSize ? !bytes->waitReadable(0) : !waitForBytes()))
                        break;
                    blockSize = bytes->read(block.get(), kBlockSize);
                    blockPos = 0;
                    atEnd = blockSize == 0;
                    continue;
                }
                decodeFeed(nullptr, 0, true);
                decoded = true;
                bytes->close();
                break;
            }
            const qsizetype feed = qMin(blockSize - blockPos, wide ? 2 * room() : room());
            decodeFeed(block.get() + blockPos, feed, false);
            blockPos += feed;
        }
    }

    // Waits until the stream has bytes (or its end) for the next read; false when the search is stopped
    // meanwhile.
    bool waitForBytes()
    {
        while (!bytes->waitReadable(kStreamWaitMs)) {
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
        }
        return true;
    }

    void fail()
    {
        failed = true;
        bytes->close();
        carry.resize(0);
    }

    template <class Step> bool step(SearchStep which, Step&& run)
    {
        return attemptStep(failures, which, std::forward<Step>(run), path);
    }

    SearchFailures& failures;
    QString path;
    const std::atomic<bool>* stop;
    ReadBuffers own;
    ReadBuffers& buffers;
    InputFile file;
    FileBytes fileBytes{file};
    ByteSource* bytes = &fileBytes; // the file's, or those given
    std::unique_ptr<char[]>& block;
    qsizetype blockSize = 0;
    qsizetype blockPos = 0;
    bool atEnd = false;   // the file gave its last byte
    bool decoded = false; // the decoder has been given the end, too
    bool failed = false;
    bool textOnly = false;
    bool binary = false; // asked for text only, the first block held a NUL
    Utf8Decoder utf8;
    std::optional<WideDecoder> wide;
    QString& carry; // the few units decoded past the last chunk's end, which begin the next
};

FileChunks::FileChunks(const QString& path, SearchFailures& failures, ReadBuffers* reuse, const std::atomic<bool>* stop,
                       bool textOnly)
    : m_state(std::make_unique<State>(failures, path, reuse, stop))
{
    State& s = *m_state;
    s.textOnly = textOnly;
    // The checks of the first two steps run only when the plain open fails, so that they report why.
    const bool opened = s.file.tryOpen(path) || (s.step(SearchStep::FindFile, [&] { InputFile::checkRegular(path); }) &&
                                                 s.step(SearchStep::OpenFile, [&] { s.file.open(path); }));
    const bool ready = opened && s.step(SearchStep::ReadStart, [&] { s.start(); });
    if (!ready || s.binary)
        s.fail();
}

FileChunks::FileChunks(ByteSource& bytes, const QString& name, SearchFailures& failures, ReadBuffers* reuse,
                       const std::atomic<bool>* stop, bool textOnly)
    : m_state(std::make_unique<State>(failures, name, reuse, stop))
{
    State& s = *m_state;
    s.textOnly = textOnly;
    s.bytes = &bytes;
    if (!s.step(SearchStep::ReadStart, [&] { s.start(); }) || s.binary)
        s.fail();
}

FileChunks::~FileChunks() = default;

bool FileChunks::next(QString& chunk)
{
    chunk.resize(0);
    return appendNext(chunk);
}

bool FileChunks::appendNext(QString& text)
{
    State& s = *m_state;
    if (s.failed)
        return false;
    const qsizetype start = text.size();
    text.append(s.carry);
    s.carry.resize(0);
    if (!s.step(SearchStep::ReadRest, [&] { s.fill(text, start); })) {
        text.truncate(start);
        s.fail();
        return false;
    }
    const qsizetype added = text.size() - start;
    if (added == 0)
        return false;
    qsizetype cut = qMin(added, kChunkSize);
    // A chunk never ends between the two halves of a surrogate pair: a high half at the end waits for the
    // next chunk, with the low half that follows it (or may yet follow it, when the file goes on).
    if (cut > 1 && text[start + cut - 1].isHighSurrogate() &&
        (cut < added ? text[start + cut].isLowSurrogate() : !s.decoded))
        --cut;
    if (added > cut) {
        s.carry.append(QStringView(text).sliced(start + cut));
        text.truncate(start + cut);
    }
    return true;
}

bool FileChunks::isStream() const
{
    return m_state->bytes->isStream();
}

bool FileChunks::atEnd() const
{
    const State& s = *m_state;
    return s.failed || (s.decoded && s.carry.isEmpty());
}

bool FileChunks::isBinary() const
{
    return m_state->binary;
}

QStringList readFileChunks(const QString& path, SearchFailures& failures)
{
    QStringList chunks;
    FileChunks reader(path, failures);
    QString chunk;
    while (reader.next(chunk))
        chunks.append(std::move(chunk));
    return chunks;
}
