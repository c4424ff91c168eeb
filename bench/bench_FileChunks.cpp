// Read throughput of the input file reader on a generated corpus file (200 MB by default; set
// QUARROW_BENCH_MB to change it). The file is written first, so it is read from the page cache: the
// figure is the reader's own cost (system calls, decoding, chunk assembly), not the disk's.

#include "extract/FileChunks.h"
#include "extract/SearchFailure.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {
class CountingErrorReport final : public SearchFailures {
public:
    void failed(const SearchFailure&) override { ++count; }
    int count = 0;
};

qsizetype corpusBytes()
{
    const int megabytes = qEnvironmentVariableIntValue("QUARROW_BENCH_MB");
    return qsizetype(megabytes > 0 ? megabytes : 200) * 1000 * 1000;
}

enum class Corpus { Ascii, Latin1, Utf8Mixed, Utf16Le };

// Log-like lines; the mixed corpora put a non-ASCII character in every line.
QByteArray line(Corpus corpus, int number)
{
    QByteArray text = "2021-08-31 12:" + QByteArray::number(number % 60) + " INFO order " + QByteArray::number(number) +
                      " shipped to customer" + QByteArray::number(number % 977) + "@example.com";
    switch (corpus) {
    case Corpus::Ascii:
    case Corpus::Utf16Le:
        break;
    case Corpus::Latin1:
        text += " caf\xE9";
        break;
    case Corpus::Utf8Mixed:
        text += " caf\xC3\xA9 5 \xE2\x82\xAC";
        break;
    }
    return text + "\r\n";
}

QString writeCorpus(const QTemporaryDir& dir, Corpus corpus)
{
    const QString path = dir.filePath(QStringLiteral("corpus%1.txt").arg(int(corpus)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    if (corpus == Corpus::Utf16Le)
        file.write("\xFF\xFE");
    QByteArray block;
    int number = 0;
    for (qsizetype written = 0; written < corpusBytes(); written += block.size()) {
        block.clear();
        while (block.size() < (1 << 20))
            block += line(corpus, number++);
        if (corpus == Corpus::Utf16Le) {
            const QString text = QString::fromLatin1(block);
            block = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        file.write(block);
    }
    return path;
}

void readCorpus(benchmark::State& state, Corpus corpus)
{
    QTemporaryDir dir;
    const QString path = writeCorpus(dir, corpus);
    const qint64 size = QFile(path).size();
    // Each byte of the 8-bit corpora is one code unit; UTF-16 has two bytes a unit after the mark.
    const qint64 expectedUnits = corpus == Corpus::Utf16Le ? (size - 2) / 2 : corpus == Corpus::Utf8Mixed ? -1 : size;
    for (auto _ : state) {
        CountingErrorReport errors;
        FileChunks reader(path, errors);
        QString chunk;
        qint64 units = 0;
        while (reader.next(chunk))
            units += chunk.size();
        benchmark::DoNotOptimize(units);
        if (errors.count != 0)
            state.SkipWithError("the reader reported a failure");
        if (expectedUnits >= 0 && units != expectedUnits)
            state.SkipWithError("the reader gave the wrong number of code units");
    }
    state.SetBytesProcessed(state.iterations() * size);
}
} // namespace

BENCHMARK_CAPTURE(readCorpus, ascii, Corpus::Ascii)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK_CAPTURE(readCorpus, latin1, Corpus::Latin1)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK_CAPTURE(readCorpus, utf8_mixed, Corpus::Utf8Mixed)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK_CAPTURE(readCorpus, utf16le, Corpus::Utf16Le)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK_MAIN();
