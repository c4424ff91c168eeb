// The reader of compressed files, archives and documents: any bytes, under any of the names that pick a
// document's kind, give inputs whose names begin with the file's path and whose bytes end, or failures
// that name the file; never a crash, a hang or memory past the limits.

#include "FuzzFiles.h"
#include "sources/FileInputs.h"

#include <QFile>

namespace {
// The names the reader tells documents by; the input's size picks one.
const char* const kNames[] = {"in.zip", "in.docx", "in.xlsx", "in.pptx", "in.odt", "in.ods", "in.pdf", "in.gz"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString written = writeFuzzFile(data, size);
    const QString path =
        written + QLatin1Char('.') + QString::fromLatin1(kNames[size % std::size(kNames)]).section(u'.', 1);
    QFile::remove(path);
    fuzzCheck(QFile::rename(written, path), "the input cannot be renamed");

    // Small limits, so that a short input reaches them.
    ExpansionLimits limits;
    limits.ratioFloor = 1 << 20;
    limits.maxHeldBytes = 4 << 20;
    FileInputs inputs(limits);
    if (!inputs.tryOpen(path))
        return 0;
    try {
        inputs.start();
    } catch (const std::exception&) {
        return 0;
    }
    char block[64 * 1024];
    for (int count = 0;; ++count) {
        fuzzCheck(count < 100000, "no end to the inputs");
        bool more = false;
        try {
            more = inputs.next();
        } catch (const std::exception& error) {
            fuzzCheck(QString::fromUtf8(error.what()).startsWith(path), "a failure that does not name the file");
            continue;
        }
        if (!more)
            break;
        fuzzCheck(inputs.name().startsWith(path), "an input not named after its file");
        qint64 read = 0;
        try {
            for (qsizetype got = inputs.bytes().read(block, sizeof block); got > 0;
                 got = inputs.bytes().read(block, sizeof block)) {
                read += got;
                fuzzCheck(read <= qint64(1) << 32, "no end to an input's bytes");
            }
        } catch (const std::exception& error) {
            fuzzCheck(QString::fromUtf8(error.what()).startsWith(path), "a failure that does not name the file");
        }
    }
    QFile::remove(path);
    return 0;
}
