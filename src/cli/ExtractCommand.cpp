#include "cli/ExtractCommand.h"

#include "cli/RunOutputs.h"
#include "cli/StderrReports.h"
#include "cli/StdoutResultSink.h"
#include "extract/ExtractionEngine.h"
#include "filelist/FilesUnderFolder.h"
#include "filelist/FolderTests.h"
#include "kernel/FileNameBytes.h"
#include "kernel/PlatformError.h"
#include "lists/ListFile.h"

#include <algorithm>
#include <QFile>
#include <QThread>
#include <sys/stat.h>

namespace {
// True when the file's last byte is a line feed that does not follow a carriage return.
bool endsWithLoneLineFeed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1 || !file.seek(qMax<qint64>(0, file.size() - 2)))
        return false;
    const QByteArray tail = file.read(2);
    return tail.endsWith('\n') && !tail.endsWith("\r\n");
}

// Appends the lines of a query or list file, as the window's list-file loader reads them, except that a
// final line feed only ends the last line: every Unix tool writes one, and the window's extra empty row
// would be an empty query (an empty row per file) or an empty path (a failure).
bool appendLines(QStringList& list, const QString& path, StderrFailures& failures)
{
    QStringList lines;
    try {
        readListFileLines(path, [&lines](const QString& line) { lines.append(line); });
    } catch (const std::exception& error) {
        failures.fail(describeException(error));
        return false;
    }
    if (!lines.isEmpty() && lines.last().isEmpty() && endsWithLoneLineFeed(path))
        lines.removeLast();
    list.append(lines);
    return true;
}
// Leaves out, with a failure each, the files that are the standard output too (quarrow extract -e x f >> f):
// the rows written to such a file would be read again, and the run would fill the disk instead of ending.
QStringList withoutOutputFile(const QStringList& files, int outFd, StderrFailures& failures)
{
    struct stat out {};
    if (::fstat(outFd, &out) != 0 || !S_ISREG(out.st_mode))
        return files;
    QStringList kept;
    kept.reserve(files.size());
    for (const QString& path : files) {
        struct stat info {};
        if (::stat(encodeFileName(path).constData(), &info) == 0 && info.st_dev == out.st_dev &&
            info.st_ino == out.st_ino) {
            failures.fail(path + QStringLiteral(": input file is also the output"));
            continue;
        }
        kept.append(path);
    }
    return kept;
}
} // namespace

int runExtractCommand(const ExtractArguments& arguments, int outFd)
{
    StdoutResultSink sink(outFd, !arguments.options.keepDuplicates);
    RunOutputs outputs(sink, arguments.saveFile, arguments.xlsxPath);
    StderrFailures failures([&sink] { sink.flush(); });
    StderrErrorReport errors(failures);

    // A query or list file that cannot be read ends the command before anything runs, as a missing
    // pattern file does for grep; so does a query the engine rejects, before any file is opened.
    QStringList queries;
    for (const ExtractArguments::Query& query : arguments.queries) {
        if (!query.fromFile)
            queries.append(query.text);
        else if (!appendLines(queries, query.text, failures))
            return kExitFailure;
    }
    const QStringList rejected = ExtractionEngine::rejectedQueries(queries);
    for (const QString& rejection : rejected)
        failures.fail(rejection);
    if (!rejected.isEmpty())
        return kExitFailure;
    QStringList files;
    for (const ExtractArguments::Input& input : arguments.inputs) {
        if (input.listFile) {
            if (!appendLines(files, input.path, failures))
                return kExitFailure;
        } else if (isExistingFolder(input.path)) {
            files.append(filesUnderFolder(input.path, extensionPattern(arguments.extension), errors, {}));
        } else {
            files.append(input.path);
        }
    }
    if (files.isEmpty()) {
        failures.fail(QStringLiteral("No files added."));
        return kExitFailure;
    }
    if (queries.isEmpty()) {
        failures.fail(QStringLiteral("Add 'Regex Queries' first."));
        return kExitFailure;
    }
    files = withoutOutputFile(files, outFd, failures);
    if (files.isEmpty())
        return kExitFailure;

    // Only now, with the run about to start, are the output files made; a run refused before this point
    // leaves files of those names as they were. Files are read and searched ahead on every core; the rows
    // still come out in list order.
    if (!outputs.begin(failures))
        return kExitFailure;
    ExtractionEngine engine;
    engine.setThreads(std::clamp(QThread::idealThreadCount(), 1, 8));
    const std::atomic<bool> stop{false};
    engine.run(FixedTexts(files), FixedTexts(queries), arguments.options, outputs, errors, {}, stop);
    outputs.finish(failures);

    if (!sink.flush())
        failures.fail(sink.writeError());
    if (failures.count() > 0)
        return kExitFailure;
    return sink.rowsWritten() > 0 ? kExitRowsWritten : kExitNoRows;
}
