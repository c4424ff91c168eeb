// The list filters and the list-file loader over a million rows.

#include "lists/ListFileLoader.h"
#include "lists/ListFilters.h"
#include "lists/ReportList.h"
#include "platform/Dialogs.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr int kRows = 1'000'000;

QStringList paths()
{
    QStringList rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows << QStringLiteral("/home/user/Documents/folder%1/file%2.%3")
                    .arg(i % 977)
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("TXT") : QStringLiteral("csv"));
    return rows;
}

class SilentDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString&, MessageButtons, MessageIcon, const QString&) override
    {
        return MessageAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const FileDialogSetup&) override { return {}; }
    QString saveFile(const FileDialogSetup&) override { return {}; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
};

template <void (*Filter)(ReportList&, const QString&)> void filterMillionRows(benchmark::State& state)
{
    const QStringList rows = paths();
    for (auto _ : state) {
        state.PauseTiming();
        ReportList list;
        list.appendMany(rows);
        state.ResumeTiming();
        Filter(list, QStringLiteral("txt"));
        benchmark::DoNotOptimize(list.count());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

void loadMillionLineFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the list file");
        for (const QString& row : paths())
            file.write(row.toUtf8() + "\r\n");
    }
    SilentDialogs dialogs;
    for (auto _ : state) {
        ReportList list;
        LoadListFromTextFile(list, path, dialogs);
        benchmark::DoNotOptimize(list.count());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(filterMillionRows<RemoveItemsContaining>)->Unit(benchmark::kMillisecond);
BENCHMARK(filterMillionRows<RemoveItemsNotContaining>)->Unit(benchmark::kMillisecond);
BENCHMARK(filterMillionRows<RemoveSubItemsContaining>)->Unit(benchmark::kMillisecond);
BENCHMARK(loadMillionLineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
