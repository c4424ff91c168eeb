// The file reader and its decoders: any bytes give chunks of 1 to 65,536 code units that never split a
// surrogate pair, and the decoders give the same text whether the bytes come at once or in two feeds.

#include "extract/FileChunks.h"
#include "extract/SearchFailure.h"
#include "FuzzFiles.h"
#include "text/Utf8Decoder.h"
#include "text/WideDecoder.h"

namespace {
class CountingErrorReport final : public SearchFailures {
public:
    void failed(const SearchFailure&) override { ++count; }
    int count = 0;
};

// Decodes the bytes at once and split at `split`; both must agree.
template <typename Decoder>
void checkSplitFeeds(Decoder whole, Decoder pieces, const char* bytes, qsizetype size, qsizetype split)
{
    QString once;
    whole.decode(bytes, size, once, true);
    QString twice;
    pieces.decode(bytes, split, twice, false);
    pieces.decode(bytes + split, size - split, twice, true);
    fuzzCheck(once == twice, "a feed split changes the decoded text");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    const qsizetype split = size > 0 ? data[0] % (length + 1) : 0;
    checkSplitFeeds(Utf8Decoder(), Utf8Decoder(), bytes, length, split);
    for (const WideDecoder::Form form : {WideDecoder::Form::Utf16Le, WideDecoder::Form::Utf16Be,
                                         WideDecoder::Form::Utf32Le, WideDecoder::Form::Utf32Be})
        checkSplitFeeds(WideDecoder(form), WideDecoder(form), bytes, length, split);

    CountingErrorReport errors;
    FileChunks reader(writeFuzzFile(data, size), errors);
    QString chunk;
    QChar last;
    bool first = true;
    while (reader.next(chunk)) {
        fuzzCheck(!chunk.isEmpty() && chunk.size() <= kChunkSize, "a chunk of a wrong size");
        fuzzCheck(first || !(last.isHighSurrogate() && chunk.front().isLowSurrogate()),
                  "a surrogate pair split between chunks");
        last = chunk.back();
        first = false;
    }
    fuzzCheck(errors.count == 0, "a regular file reported as unreadable");
    return 0;
}
