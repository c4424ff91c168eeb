// The folder import over a generated tree of 100,000 files in 5,000 folders (50 top folders of 99 each,
// 20 files a folder, half of them .txt): what "Add All Files In Folder" runs once the folder is chosen (the
// walk with the application's yield, the per-folder listing and filter) and the rows appended to the file
// list. Goal: under two seconds.
//
// The tree is made once under $QUARROW_BENCH_DIR (default: the system's temporary folder) and reused.

#include "filelist/FilesUnderFolder.h"
#include "filelist/FolderWalk.h"
#include "kernel/ThrottledYield.h"
#include "lists/IndexedRowList.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// The tree's shape: 50 top folders, 99 subfolders in each, and 20 files in every folder (top and
// sub alike), so 50 × 100 × 20 = 100,000 files. The expected counts below come from these
// constants, but a tree already marked complete is reused as it stands, even if the constants have
// changed.
constexpr int kTopFolders = 50;
constexpr int kSubFolders = 99;
constexpr int kFilesPerFolder = 20;

// Errors are printed, not counted: a failing walk shows up as a wrong row count in the checks
// below.
class NullReport final : public ErrorReport {
public:
    void report(const QString& description, const QString&, int) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(description));
    }
};

// Even numbers get .txt and odd get .log, so "File 03.log" and half of each folder are .txt. The
// halving in BM_ImportTxtFiles relies on kFilesPerFolder being even. Any failure aborts, so a
// partial tree never gets its marker.
void fillFolder(const QString& folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
        const QString name = QStringLiteral("File %1.%2")
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(i % 2 ? QStringLiteral("log") : QStringLiteral("txt"));
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            std::abort();
    }
}

QString corpus()
{
    // Built once a process. The marker is written last, so a tree left half-made by an interrupted
    // build has no marker and is removed and rebuilt.
    static const QString root = [] {
        const QByteArray base = qgetenv("QUARROW_BENCH_DIR");
        const QString path =
            (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + QStringLiteral("/quarrow-folder-tree");
        const QString done = path + QStringLiteral("/.complete");
        if (QFile::exists(done))
            return path;
        QDir(path).removeRecursively();
        for (int top = 0; top < kTopFolders; ++top) {
            const QString topFolder = path + QStringLiteral("/Top %1").arg(top);
            fillFolder(topFolder);
            for (int sub = 0; sub < kSubFolders; ++sub)
                fillFolder(topFolder + QStringLiteral("/sub %1").arg(sub));
        }
        QFile marker(done);
        if (!marker.open(QIODevice::WriteOnly))
            std::abort();
        return path;
    }();
    return root;
}

void importTree(benchmark::State& state, const QString& answer, qsizetype expectedRows)
{
    const QString root = corpus();
    NullReport errors;
    for (auto _ : state) {
        // A fresh list each iteration keeps rows from earlier iterations out of the count.
        IndexedRowList files;
        files.addColumn(QStringLiteral("File(s)"));
        ThrottledYield yield;
        files.appendMany(filesUnderFolder(root, extensionPattern(answer), errors, [&yield] { yield(); }).files);
        if (files.count() != expectedRows)
            state.SkipWithError("the import did not find the whole tree");
        benchmark::DoNotOptimize(files.count());
    }
    // The counter reports the expected rows, not the ones counted.
    state.counters["rows"] = static_cast<double>(expectedRows);
}

void BM_ImportEveryFile(benchmark::State& state)
{
    // 50 × (99 + 1) × 20 = 100,000: the + 1 is each top folder's own files.
    importTree(state, QStringLiteral("*"), kTopFolders * (kSubFolders + 1) * kFilesPerFolder);
}
BENCHMARK(BM_ImportEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportTxtFiles(benchmark::State& state)
{
    // 100,000 / 2 = 50,000 .txt files.
    importTree(state, QStringLiteral("txt"), kTopFolders * (kSubFolders + 1) * kFilesPerFolder / 2);
}
BENCHMARK(BM_ImportTxtFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WalkOnly(benchmark::State& state)
{
    const QString root = corpus();
    NullReport errors;
    for (auto _ : state) {
        ThrottledYield yield;
        // The walk extends this list in place: the check expects the root plus 50 × 100 folders,
        // 5,001 entries.
        QStringList folders{root + QLatin1Char('/')};
        FolderWalk walk(errors, [&yield] { yield(); });
        walk.collectSubfolders(folders);
        if (folders.size() != kTopFolders * (kSubFolders + 1) + 1)
            state.SkipWithError("the walk did not find the whole tree");
        benchmark::DoNotOptimize(folders.size());
    }
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark calls the yield.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
