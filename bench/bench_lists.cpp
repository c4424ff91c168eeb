// The list filters and the list-file loader over a million rows, and a heading's sort over 2.4 million
// (a large run's results; the goal is under a second). The filters run on lists that keep the
// results list's index of row texts, as the results list does; the sub-item filters on rows that have a
// sub-item, half of which go.

#include "desktop/Dialogs.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFileLoader.h"
#include "lists/ListFilters.h"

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

enum class Cell { Text, SubItem };

// The paths stand in the cell the filter looks at: the row's text, or its sub-item beside a match text.
template <void (*Filter)(IndexedRowList&, const QString&), Cell cell> void filterMillionRows(benchmark::State& state)
{
    const QStringList rows = paths();
    for (auto _ : state) {
        state.PauseTiming();
        IndexedRowList list;
        list.setIndexed(true);
        list.addColumn(QStringLiteral("Results"));
        if (cell == Cell::Text) {
            list.appendMany(rows);
        } else {
            list.addColumn(QStringLiteral("Source"));
            for (int row = 0; row < kRows; ++row)
                list.append(QStringLiteral("match %1").arg(row), {rows[row]});
        }
        state.ResumeTiming();
        Filter(list, QStringLiteral("txt"));
        benchmark::DoNotOptimize(list.count());
        state.PauseTiming();
        if (list.count() != kRows / 2)
            state.SkipWithError("the filter did not remove half of the rows");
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
        IndexedRowList list;
        loadListFromTextFile(list, path, dialogs);
        benchmark::DoNotOptimize(list.count());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}
// A click on the results' heading: 2.4 million match rows, many alike at their start, in run order.
void sortResultsByText(benchmark::State& state)
{
    const int results = qEnvironmentVariableIntValue("QUARROW_SORT_ROWS") > 0
                            ? qEnvironmentVariableIntValue("QUARROW_SORT_ROWS")
                            : 2'400'000;
    IndexedRowList list;
    list.setIndexed(true);
    list.addColumn(QStringLiteral("Results"));
    for (qint64 i = 0; i < results; ++i)
        list.append(
            QStringLiteral("order_id=%1 grade=%2").arg((i * 7919) % 1'000'003).arg(QChar(char16_t(u'A' + i % 6))));
    bool ascending = true;
    for (auto _ : state) {
        list.sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        benchmark::DoNotOptimize(list.count());
    }
    // The last sort is the one the next would reverse.
    const bool lastAscending = !ascending;
    for (int row = 1; row < 1000; ++row)
        if (lastAscending ? list.text(row - 1) > list.text(row) : list.text(row - 1) < list.text(row)) {
            state.SkipWithError("the rows are not in order");
            break;
        }
}
} // namespace

BENCHMARK(sortResultsByText)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(filterMillionRows<removeRowsContaining, Cell::Text>)->Unit(benchmark::kMillisecond);
BENCHMARK(filterMillionRows<removeRowsNotContaining, Cell::Text>)->Unit(benchmark::kMillisecond);
BENCHMARK(filterMillionRows<removeSubItemsContaining, Cell::SubItem>)->Unit(benchmark::kMillisecond);
BENCHMARK(filterMillionRows<removeSubItemsNotContaining, Cell::SubItem>)->Unit(benchmark::kMillisecond);
BENCHMARK(loadMillionLineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
