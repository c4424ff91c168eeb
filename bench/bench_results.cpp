// The results-list buttons over a million rows: the two filters, the text save, the clipboard copy and
// "Clear List", run through the same operation class the window calls, with the application's throttled yield.
// Before the timings it prints what a million rows cost in memory, in a list and in a shown list view.

#include "desktop/Clipboard.h"
#include "desktop/Dialogs.h"
#include "desktop/SettingsStore.h"
#include "desktop/Shell.h"
#include "desktop/SpreadsheetApp.h"
#include "desktop/widgets/QtClipboard.h"
#include "kernel/ErrorReport.h"
#include "kernel/MousePointer.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Services.h"
#include "kernel/ThrottledYield.h"
#include "lists/IndexedRowList.h"
#include "lists/ListTextExport.h"
#include "lists/widgets/IndexedRowListView.h"
#include "results/ResultsActions.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <string>

namespace {
// A million rows for every benchmark and memory figure.
constexpr int kRows = 1'000'000;

// What the extraction run appends with the source file shown: path, blank, match text.
QString resultText(int row)
{
    // Row 1,234 gives "/home/user/corpus/file237.txt order-1234" (1,234 % 997 = 237), so the paths
    // repeat every 997 rows.
    return QStringLiteral("/home/user/corpus/file%1.txt order-%2").arg(row % 997).arg(row);
}

void fillResults(IndexedRowList& list)
{
    for (int row = 0; row < kRows; ++row)
        list.append(resultText(row));
}

// Kilobytes of a /proc/self/status field ("VmRSS", "VmHWM").
long statusKilobytes(const char* field)
{
    // Linux only: the first line that starts with the field and a colon is parsed by stol, which
    // skips the padding and stops at " kB". If no line matches, the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ':';
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

void resetPeak()
{
    // Writing 5 to clear_refs resets the process's peak resident size, so VmHWM then reports the
    // peak since this call.
    std::ofstream("/proc/self/clear_refs") << "5";
}

class BenchDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString&, MessageButtons buttons, MessageIcon, const QString&) override
    {
        // Yes/No confirmations are answered Yes, so the actions go ahead; every other box gets Ok.
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    // Each benchmark sets answer or savePath before calling its action.
    QString inputBox(const QString&, const QString&, const QString&) override { return answer; }
    QStringList openFiles(const FileDialogSetup&) override { return {}; }
    QString saveFile(const FileDialogSetup&) override { return savePath; }
    QString browseFolder(const QString&, const QString&) override { return {}; }

    QString answer;
    QString savePath;
};

// Keeps the text in the process, so the copy benchmark's argument 0 measures the copy without the
// system clipboard.
class MemoryClipboard final : public Clipboard {
public:
    void clear() override { m_text.clear(); }
    void setText(const QString& text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

class NoSettings final : public SettingsStore {
public:
    QString read(const QString&, const QString& defaultValue) const override { return defaultValue; }
    void store(const QString&, const QString&) override {}
};

class NoSpreadsheet final : public SpreadsheetApp {
public:
    bool isInstalled() const override { return false; }
    void open(const QString&) override {}
};

class NoShell final : public Shell {
public:
    void open(const QString&) override {}
};

class CountingErrors final : public ErrorReport {
public:
    void report(const QString& description, const QString&, int line) override
    {
        std::fprintf(stderr, "error at line %d: %s\n", line, qPrintable(description));
    }
};

// The bar is never shown: its updates measure the widget calls without painting.
class BarProgress final : public ProgressDisplay {
public:
    void setProgressValue(int value) override { m_bar.setValue(value); }
    void setProgressText(const QString& text) override { m_bar.setFormat(text); }

private:
    QProgressBar m_bar;
};

// The window's pieces around the results list, with the application's own yield.
struct Window {
    explicit Window(bool realClipboard)
        : clipboard(realClipboard ? static_cast<Clipboard&>(qtClipboard) : memoryClipboard)
    {
        results.addColumn(QStringLiteral("Results"));
        results.setIndexed(true);
    }
    ResultsActions actions()
    {
        // A new ResultsActions over this window's members for each call. The yield lambda captures
        // this, so the actions must not outlive the Window.
        return ResultsActions(
            results, Services{dialogs, settings, clipboard, shell, spreadsheet, errors, {}, [this] { yield(); }},
            pointer, progress);
    }

    BenchDialogs dialogs;
    NoSettings settings;
    MemoryClipboard memoryClipboard;
    QtClipboard qtClipboard;
    Clipboard& clipboard;
    NoShell shell;
    NoSpreadsheet spreadsheet;
    CountingErrors errors;
    PlainPointer pointer;
    BarProgress progress;
    ThrottledYield yield;
    IndexedRowList results;
};

// Only the action is timed. The list is filled and cleared with timing paused. The Window is
// destroyed at the end of each loop pass, which is timed, but by then its list has been cleared.
template <class Action> void runOnFreshList(benchmark::State& state, Action action, bool realClipboard = false)
{
    for (auto _ : state) {
        state.PauseTiming();
        Window window(realClipboard);
        fillResults(window.results);
        state.ResumeTiming();
        action(window);
        benchmark::DoNotOptimize(window.results.count());
        state.PauseTiming();
        window.results.clear();
        state.ResumeTiming();
    }
}

void removeResultsContaining(benchmark::State& state)
{
    runOnFreshList(state, [](Window& window) {
        // The rows whose number begins with 7: 1 + 10 + 100 + 1,000 + 10,000 + 100,000 = 111,111
        // of the million.
        window.dialogs.answer = QStringLiteral("ORDER-7"); // about one row in nine
        window.actions().removeResultsContaining();
    });
}

void removeResultsNotContaining(benchmark::State& state)
{
    runOnFreshList(state, [](Window& window) {
        window.dialogs.answer = QStringLiteral("ORDER-7");
        window.actions().removeResultsNotContaining();
    });
}

void saveResultsAsTextFile(benchmark::State& state)
{
    QTemporaryDir dir;
    runOnFreshList(state, [&dir](Window& window) {
        // The same file in the temporary folder is written again by each iteration.
        window.dialogs.savePath = dir.filePath(QStringLiteral("results.txt"));
        window.actions().saveResultsAsTextFile();
    });
}

void copyResultsToClipboard(benchmark::State& state)
{
    runOnFreshList(
        state, [](Window& window) { window.actions().copyResultsToClipboard(); }, state.range(0) != 0);
}

void clearList(benchmark::State& state)
{
    runOnFreshList(state, [](Window& window) { window.actions().clearList(); });
}

// The export alone, without and with the application's yield before every cell: what staying live costs.
void exportWithYield(benchmark::State& state)
{
    IndexedRowList list;
    list.addColumn(QStringLiteral("Results"));
    fillResults(list);
    QTemporaryDir dir;
    ThrottledYield throttled;
    // Argument 0 passes a default-constructed function and 1 the throttled yield. The gap between
    // the two timings is what staying live costs.
    const YieldFunction yield = state.range(0) ? YieldFunction([&throttled] { throttled(); }) : YieldFunction();
    CountingErrors errors;
    NoProgress progress;
    for (auto _ : state)
        writePaddedColumns(list, dir.filePath(QStringLiteral("out.txt")), &progress, yield, errors);
}

// One call of the application's yield through the function the operations are given.
void throttledYieldCall(benchmark::State& state)
{
    ThrottledYield throttled;
    // This times the call through the function wrapper as well as ThrottledYield's own work.
    const YieldFunction yield = [&throttled] { throttled(); };
    for (auto _ : state)
        yield();
}

void printMemoryFigures()
{
    qint64 textBytes = 0;
    for (int row = 0; row < kRows; ++row)
        textBytes += resultText(row).size() * 2;
    // Freed heap memory goes back to the system first, so the baseline is not inflated by earlier
    // allocations.
    malloc_trim(0);
    const long before = statusKilobytes("VmRSS");
    resetPeak();
    auto list = std::make_unique<IndexedRowList>();
    list->addColumn(QStringLiteral("Results"));
    list->setIndexed(true);
    fillResults(*list);
    const long held = statusKilobytes("VmRSS");
    const long peak = statusKilobytes("VmHWM");
    // For example, a rise of 100,000 kB over 80,000,000 bytes of text gives (102,400,000 −
    // 80,000,000) / 1,000,000 = 22.4 bytes a row.
    const auto perRow = [&](long kilobytes) { return (kilobytes * 1024.0 - static_cast<double>(textBytes)) / kRows; };
    std::printf("%d result rows, %.1f MB of UTF-16 text (%.1f bytes a row)\n", kRows, textBytes / 1e6,
                static_cast<double>(textBytes) / kRows);
    std::printf("IndexedRowList held:     %.1f MB, %.0f bytes a row beyond the text\n", (held - before) / 1e3,
                perRow(held - before));
    std::printf("IndexedRowList peak:     %.1f MB, %.0f bytes a row beyond the text\n", (peak - before) / 1e3,
                perRow(peak - before));

    {
        // The view lives in this scope, so it is gone before the list is freed. Scrolling to the
        // bottom and processing events lays out and paints the view's last rows, and that memory
        // is counted too.
        IndexedRowListView view(*list);
        view.resize(520, 300);
        view.show();
        QApplication::processEvents();
        view.scrollToBottom();
        QApplication::processEvents();
        const long shown = statusKilobytes("VmRSS");
        std::printf("shown in an IndexedRowListView:       +%.1f MB, %.0f bytes a row\n", (shown - held) / 1e3,
                    (shown - held) * 1024.0 / kRows);
    }
    // The million rows are freed and trimmed before the timings, so they don't weigh on the
    // benchmarks.
    list.reset();
    malloc_trim(0);
}
} // namespace

BENCHMARK(removeResultsContaining)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(removeResultsNotContaining)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveResultsAsTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(copyResultsToClipboard)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("systemClipboard")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(clearList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(exportWithYield)->Arg(0)->Arg(1)->ArgName("yield")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(throttledYieldCall);

int main(int argc, char** argv)
{
    // The offscreen platform unless one is set, so the progress bar, the views and the system
    // clipboard can be made without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The figures print before argument parsing, so they appear even when an unknown argument then
    // ends the program with 1.
    printMemoryFigures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
