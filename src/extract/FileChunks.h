#pragma once
// Streams one input file as chunks of at most 65,536 UTF-16 code units, so memory stays bounded for a file
// of any size. A stream (a pipe on the standard input) gives what has come so far as a chunk whenever it has
// nothing more for the moment. A byte-order mark picks its own decoding (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) and is not
// part of the text; without one the bytes are decoded as UTF-8 with Windows-1252 for stray bytes. Only
// regular files are opened: a FIFO, a device or a folder is a failure, never a hang.
//
// Failures are reported once, as a failure of one of the reader's steps (SearchStep::FindFile and after), after
// which the file gives no more chunks.
//
// A reader asked for text only tells a binary file by its first block, the bytes it reads anyway: a NUL byte
// in the first 64 KiB of a file that opens with no byte-order mark. Such a file gives no chunks and no report.

#include <atomic>
#include <memory>
#include <QString>

class ByteSource;
class SearchFailures;

inline constexpr qsizetype kChunkSize = 65536;

// The buffers of a reader, kept by a thread that reads many files one after the other: fresh buffers for
// every file would cost the allocator and the kernel (page faults, zeroing) more than the decoding does.
struct ReadBuffers {
    std::unique_ptr<char[]> block;
    QString carry;
};

class FileChunks {
public:
    // reuse, when given, lends its buffers for the reader's life; they must not be used elsewhere meanwhile.
    // stop, when given and raised, ends a wait for a stream's next bytes (the chunks end there). textOnly: a
    // binary file gives nothing (see isBinary).
    FileChunks(const QString& path, SearchFailures& failures, ReadBuffers* reuse = nullptr,
               const std::atomic<bool>* stop = nullptr, bool textOnly = false);
    // Reads the bytes given instead of a file (a member of an archive, a document's text), which name names in
    // reports; the failures of their reads are those of the steps ReadStart and ReadRest.
    FileChunks(ByteSource& bytes, const QString& name, SearchFailures& failures, ReadBuffers* reuse = nullptr,
               const std::atomic<bool>* stop = nullptr, bool textOnly = false);
    ~FileChunks();
    FileChunks(const FileChunks&) = delete;
    FileChunks& operator=(const FileChunks&) = delete;

    // Gives the next chunk in chunk (1 to 65,536 code units); false at the end or after a failure. A chunk
    // never ends between the halves of a surrogate pair: such a chunk holds 65,535 code units.
    bool next(QString& chunk);
    // next() appending the chunk to text instead: the bytes are decoded straight into it, without a copy.
    // On false text is as it was.
    bool appendNext(QString& text);
    // Whether the file is a stream (see InputFile::isStream): its chunks go on as soon as the bytes there
    // are decoded, however few, so that its rows show while the writer still writes.
    bool isStream() const;
    // True when the chunk next() gave last is known to be the file's last (not always known: a file that
    // ends right at a chunk's end is found to end only by the next call).
    bool atEnd() const;
    // True when the reader, asked for text only, found the file binary: it gave no chunks and reported nothing.
    bool isBinary() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The whole file as a list of chunks (tests and small callers).
QStringList readFileChunks(const QString& path, SearchFailures& failures);
