// The window's extraction run of a benchmark: ExtractionRun over the results list (hash-indexed, shown in
// a list view on an offscreen window) with the window's throttled yield, the code "Start Extracting" runs.
//
// usage: bench_extraction_window [--keep-duplicates] [--no-view] PATTERN LISTFILE
// --no-view leaves the list view out, to tell the run's own cost from the view's.
// Prints the rows in the results list and the seconds the run took.

#include "extract/ExtractionRun.h"
#include "kernel/ErrorReport.h"
#include "kernel/MousePointer.h"
#include "kernel/ThrottledYield.h"
#include "lists/ListFile.h"
#include "lists/ReportList.h"
#include "lists/widgets/ReportListView.h"
#include "platform/Dialogs.h"
#include "results/ResultsListSink.h"

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>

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
    if (arguments.size() != 2) {
        std::fputs("usage: bench_extraction_window [--keep-duplicates] [--no-view] PATTERN LISTFILE\n", stderr);
        return 2;
    }

    ReportList files;
    ReportList queries;
    ReportList results;
    queries.append(arguments[0]);
    QStringList paths;
    readListFileLines(arguments[1], [&paths](const QString& line) {
        if (!line.isEmpty())
            paths << line;
    });
    files.appendMany(paths);
    results.addColumn(QStringLiteral("Results"));
    results.setIndexed(true);
    std::unique_ptr<ReportListView> view;
    if (withView) {
        view = std::make_unique<ReportListView>(results);
        view->resize(800, 600);
        view->show();
    }

    PrintingDialogs dialogs;
    PrintingErrorReport errors;
    PlainPointer pointer;
    ThrottledYield yield;
    ResultsListSink sink(results);
    ExtractionRun run(files, queries, sink, {[keepDuplicates] { return keepDuplicates; }, [] { return false; }},
                      dialogs, errors, pointer, [&yield] { yield(); });

    QElapsedTimer timer;
    timer.start();
    run.PushButton8_Click();
    QApplication::processEvents();
    std::printf("rows %d seconds %.3f\n", results.count(), static_cast<double>(timer.nsecsElapsed()) / 1e9);
    return 0;
}
