// The window's extraction run of a benchmark: ExtractionRun over the results list (hash-indexed, shown in
// a list view on an offscreen window) with the window's throttled yield, the code "Start Extracting" runs.
//
// usage: bench_extraction_window [--keep-duplicates] [--no-view] [--table | --per-file] [--stop-after MS]
//        PATTERN LISTFILE
// --no-view leaves the list view out, to tell the run's own cost from the view's.
// --table fills the one-row-per-file table beside the results, as the window's runs do; --per-file also
// shows the table in the view instead of the results (the window's "One Row Per File").
// --stop-after MS stops the run that long after it began, as Escape does, and also prints how long the run
// took to end after the stop (the stop latency).
// Prints the rows in the results list (and the table), the seconds the run took, and the longest time the
// window went without processing its events during the run (max-gap-ms: how late a repaint can be).

#include "app/ExtractionRun.h"
#include "desktop/Dialogs.h"
#include "kernel/ErrorReport.h"
#include "kernel/MousePointer.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/ThrottledYield.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFile.h"
#include "lists/widgets/IndexedRowListView.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {
class PrintingDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString& text, MessageButtons, MessageIcon, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MessageAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const FileDialogSetup&) override { return {}; }
    QString saveFile(const FileDialogSetup&) override { return {}; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
};

class PrintingErrorReport final : public ErrorReport {
public:
    void report(const QString& description, const QString&, int line) override
    {
        std::fprintf(stderr, "error at %d: %s\n", line, qPrintable(description));
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool keepDuplicates = arguments.removeAll(QStringLiteral("--keep-duplicates")) > 0;
    const bool withView = arguments.removeAll(QStringLiteral("--no-view")) == 0;
    const bool perFile = arguments.removeAll(QStringLiteral("--per-file")) > 0;
    const bool withTable = arguments.removeAll(QStringLiteral("--table")) > 0 || perFile;
    int stopAfterMs = -1;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--stop-after")); at >= 0 && at + 1 < arguments.size()) {
        stopAfterMs = arguments[at + 1].toInt();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2) {
        std::fputs("usage: bench_extraction_window [--keep-duplicates] [--no-view] [--stop-after MS] PATTERN "
                   "LISTFILE\n",
                   stderr);
        return 2;
    }

    IndexedRowList files;
    IndexedRowList queries;
    IndexedRowList results;
    IndexedRowList table;
    table.addColumn(QStringLiteral("File"));
    queries.append(arguments[0]);
    QStringList paths;
    readListFileLines(arguments[1], [&paths](const QString& line) {
        if (!line.isEmpty())
            paths << line;
    });
    files.appendMany(paths);
    results.addColumn(QStringLiteral("Results"));
    results.setIndexed(true);
    std::unique_ptr<IndexedRowListView> view;
    if (withView) {
        view = std::make_unique<IndexedRowListView>(perFile ? table : results);
        view->resize(800, 600);
        view->show();
        // The user presses "Start Extracting" in a window already on screen: its first layout and paint (the
        // style, the fonts) are not part of the run.
        QApplication::processEvents();
    }

    PrintingDialogs dialogs;
    PrintingErrorReport errors;
    PlainPointer pointer;
    NoProgress progress;
    ThrottledYield yield;
    RowOptions options;
    options.keepDuplicates = keepDuplicates;
    ExtractionRun run(files, queries, results, options, dialogs, errors, pointer, progress, [&yield] { yield(); });
    run.setThreads(std::clamp(QThread::idealThreadCount(), 1, 8));
    if (withTable)
        run.setTable(&table);
    run.setTableShown(perFile);

    // A timer that should fire every 10 ms: the longest time between its firings is how long the window
    // went without a chance to repaint.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });

    QElapsedTimer timer;
    QElapsedTimer sinceStop;
    if (stopAfterMs >= 0)
        QTimer::singleShot(stopAfterMs, [&] {
            sinceStop.start();
            run.stop();
        });
    timer.start();
    sinceTick.start();
    ticks.start();
    run.start();
    ticks.stop();
    const qint64 stopNs = sinceStop.isValid() ? sinceStop.nsecsElapsed() : -1;
    QApplication::processEvents();
    std::printf("rows %d table-rows %d seconds %.3f max-gap-ms %.1f", results.count(), table.count(),
                static_cast<double>(timer.nsecsElapsed()) / 1e9, static_cast<double>(longestGapNs) / 1e6);
    if (stopAfterMs >= 0)
        std::printf(" stop-ms %.1f", static_cast<double>(stopNs) / 1e6);
    std::printf("\n");
    return 0;
}
