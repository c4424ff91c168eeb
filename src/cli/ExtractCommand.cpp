#include "cli/ExtractCommand.h"

#include "cli/FolderFileFilter.h"
#include "cli/RunOutputs.h"
#include "cli/StderrReports.h"
#include "cli/WalkingFileSource.h"
#include "extract/ExtractionEngine.h"
#include "filelist/FolderTests.h"
#include "io/InputFile.h"
#include "io/StandardStreams.h"
#include "kernel/PlatformError.h"
#include "lists/ListFile.h"
#include "regex/Pcre2RegexEngine.h"
#include "rows/DistinctRows.h"
#include "rows/RowPolicy.h"
#include "rows/StdoutPrinter.h"
#include "text/ByteOrderMark.h"
#include "text/FileNameBytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What rows, list-file messages and JSON call the standard input. A file of that name is given as
// "./(standard input)", so that the name stands for nothing else.
const QString kStandardInputName = QStringLiteral("(standard input)");

QString filePathArgument(const QString& path)
{
    return path == kStandardInputName ? QStringLiteral("./") + path : path;
}

// Everything a stream gives until it ends. what names it in the error.
QByteArray readStream(int fd, const QString& what)
{
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError(QStringLiteral("Cannot read ") + what + QStringLiteral(": ") + qt_error_string(errno));
        }
        if (got == 0)
            return bytes;
        bytes.append(block, got);
    }
}

// A query or list file that is a pipe (-f <(...), /dev/stdin) or a device is read as a stream, as grep reads it;
// anything else as a list file, which must be a regular file.
QByteArray namedListBytes(const QString& path)
{
    const QByteArray name = encodeFileName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ||
        !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
        return readListFileBytes(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw PlatformError(QStringLiteral("Cannot open the list file %1: %2").arg(path, qt_error_string(errno)));
    try {
        QByteArray bytes = readStream(fd, path);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

// The bytes of a query or list file, "-" being the standard input.
QByteArray listBytes(const QString& path)
{
    return path == kStandardInputArgument
               ? readStream(standardStream(STDIN_FILENO), QStringLiteral("the standard input"))
               : namedListBytes(path);
}

// The lines of a query or list file, as the window's list-file loader reads them, except that a final line
// feed only ends the last line: every Unix tool writes one, and the window's extra empty row would be an
// empty query (an empty row per file) or an empty path (a failure).
QStringList listLines(const QByteArray& bytes, const QString& path)
{
    QStringList lines;
    readListTextLines(bytes, path == kStandardInputArgument ? kStandardInputName : path,
                      [&lines](const QString& line) { lines.append(line); });
    if (!lines.isEmpty() && lines.last().isEmpty() && bytes.endsWith('\n') && !bytes.endsWith("\r\n"))
        lines.removeLast();
    return lines;
}

// A list of files: NUL-separated when it holds a NUL byte (find -print0, git ls-files -z), else one per line.
// Names are taken as the bytes the system uses for them, so that a name that is not UTF-8 still opens; only
// a list in UTF-16 or UTF-32 (it opens with their byte-order mark) is read as text.
QStringList listedFiles(const QByteArray& bytes, const QString& path)
{
    const ByteOrderMark mark = byteOrderMarkOf(bytes.constData(), bytes.size());
    if (mark != ByteOrderMark::None && mark != ByteOrderMark::Utf8)
        return listLines(bytes, path);
    const bool nulSeparated = bytes.contains('\0');
    const char separator = nulSeparated ? '\0' : '\n';
    const QByteArray listed = bytes.mid(byteOrderMarkLength(mark));
    QStringList names;
    if (listed.isEmpty())
        return names;
    for (QByteArray& name : listed.split(separator)) {
        if (!nulSeparated && name.endsWith('\r'))
            name.chop(1);
        names << decodeFileName(name);
    }
    // The separator after the last name only ends it.
    if (listed.endsWith(separator))
        names.removeLast();
    return names;
}

// The pattern the engine runs for a query: -F makes it plain text, -w a whole word.
QString enginePattern(const QString& query, const ExtractArguments& arguments)
{
    QString pattern = query;
    if (arguments.literal)
        pattern = QStringLiteral("\\Q") + pattern.replace(QStringLiteral("\\E"), QStringLiteral("\\E\\\\E\\Q")) +
                  QStringLiteral("\\E");
    if (arguments.wholeWords)
        pattern = QStringLiteral("(?<!\\w)(?:") + pattern + QStringLiteral(")(?!\\w)");
    return pattern;
}

// -q: no row is written, and the first one ends the run.
class FirstRowStops final : public RowPrinter {
public:
    explicit FirstRowStops(std::atomic<bool>& stop)
        : m_stop(stop)
    {
    }
    void print(const Row&) override { m_stop = true; }

private:
    std::atomic<bool>& m_stop;
};

bool colorsWanted(const ExtractArguments& arguments, const StdoutPrinter& printer)
{
    if (arguments.color != ExtractArguments::Color::Auto)
        return arguments.color == ExtractArguments::Color::Always;
    const QByteArray term = qgetenv("TERM");
    return printer.isTerminal() && term != "dumb";
}

bool readQueries(const ExtractArguments& arguments, QStringList& queries, StderrFailures& failures)
{
    for (const ExtractArguments::Query& query : arguments.queries) {
        if (!query.fromFile) {
            queries.append(query.text);
            continue;
        }
        try {
            queries.append(listLines(listBytes(query.text), query.text));
        } catch (const std::exception& error) {
            failures.fail(describeException(error));
            return false;
        }
    }
    return true;
}

// The files and folders to search, in order: list files read, folders to be walked.
bool readFiles(const ExtractArguments& arguments, std::vector<WalkingFileSource::Input>& inputs,
               StderrFailures& failures)
{
    for (const ExtractArguments::Input& input : arguments.inputs) {
        if (input.listFile) {
            try {
                for (const QString& name : listedFiles(listBytes(input.path), input.path))
                    inputs.push_back({filePathArgument(name), false});
            } catch (const std::exception& error) {
                failures.fail(describeException(error));
                return false;
            }
        } else if (input.path == kStandardInputArgument) {
            inputs.push_back({kStandardInputName, false});
        } else if (isExistingFolder(input.path)) {
            inputs.push_back({input.path, true});
        } else {
            inputs.push_back({filePathArgument(input.path), false});
        }
    }
    return true;
}

FileIdentity identityOf(const struct stat& info)
{
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Which file an input is, the standard input included; none when it cannot be told.
std::optional<FileIdentity> inputIdentity(const QString& path)
{
    struct stat info {};
    const int found =
        path == kStandardInputName ? ::fstat(STDIN_FILENO, &info) : ::stat(encodeFileName(path).constData(), &info);
    return found == 0 ? std::optional(identityOf(info)) : std::nullopt;
}

RunOutputFiles runOutputFiles(const ExtractArguments& arguments, int outFd)
{
    RunOutputFiles outputs;
    struct stat info {};
    if (::fstat(outFd, &info) == 0 && S_ISREG(info.st_mode))
        outputs.standardOutput.append(identityOf(info));
    for (const std::optional<QString>& path : {arguments.saveFile, arguments.xlsxPath})
        if (path && ::stat(encodeFileName(*path).constData(), &info) == 0 && S_ISREG(info.st_mode))
            outputs.replaced.append(identityOf(info));
    return outputs;
}

// A file named or listed that --save or --xlsx would replace refuses the run before anything is written: the
// rows would take the place of the text they came from.
bool refuseReplacedInputs(const std::vector<WalkingFileSource::Input>& inputs, const RunOutputFiles& outputs,
                          StderrFailures& failures)
{
    if (outputs.replaced.isEmpty())
        return false;
    bool refused = false;
    for (const WalkingFileSource::Input& input : inputs) {
        if (input.folder)
            continue;
        if (const auto identity = inputIdentity(input.path); identity && outputs.replaced.contains(*identity)) {
            failures.fail(input.path + QStringLiteral(": input file is also the output"));
            refused = true;
        }
    }
    return refused;
}

// Leaves out, with a failure each, the files that are the standard output too (quarrow extract -e x f >> f):
// the rows written to such a file would be read again, and the run would fill the disk instead of ending.
// textOnly, one flag per file, loses the flags of the files left out.
QStringList withoutOutputFile(const QStringList& files, QList<bool>& textOnly, const RunOutputFiles& outputs,
                              StderrFailures& failures)
{
    if (outputs.standardOutput.isEmpty())
        return files;
    QStringList kept;
    QList<bool> keptTextOnly;
    kept.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        // The standard input may be the output file too (quarrow extract -e x <f >>f).
        if (const auto identity = inputIdentity(path); identity && outputs.standardOutput.contains(*identity)) {
            failures.fail(path + QStringLiteral(": input file is also the output"));
            continue;
        }
        kept.append(path);
        keptTextOnly.append(textOnly.value(i));
    }
    textOnly = keptTextOnly;
    return kept;
}
} // namespace

int runExtractCommand(const ExtractArguments& arguments, int outFd)
{
    InputFile::setStandardInputName(kStandardInputName);
    InputFile::setReadsAnyFile(true);
    StdoutPrinter printer(outFd, arguments.format, arguments.nullEnds ? '\0' : '\n');
    printer.setPathRowsAsBytes(arguments.filesOnly && !arguments.count && !arguments.table);
    RunOutputs outputs(printer, arguments.saveFile, arguments.xlsxPath);
    StderrFailures failures([&printer] { printer.flush(); });

    // A query or list file that cannot be read ends the command before anything runs, as a missing
    // pattern file does for grep; so does a query the engine rejects, before any file is opened.
    for (const QString& glob : arguments.globs)
        if (const QString fault = globFault(glob); !fault.isEmpty())
            failures.fail(fault);
    if (failures.count() > 0)
        return kExitFailure;
    QStringList queries;
    if (!readQueries(arguments, queries, failures))
        return kExitFailure;
    const bool json = arguments.format == ExtractArguments::Format::Json;
    const Pcre2Options engineOptions{arguments.replacement.has_value() || json, arguments.ignoreCase};
    const RegexEngineFactory engineFactory = [engineOptions] {
        return std::make_unique<Pcre2RegexEngine>(Pcre2Limits{}, engineOptions);
    };
    // A query is checked as written (-F makes any text good), then becomes the pattern -F and -w ask for.
    const QStringList rejected =
        arguments.literal ? QStringList() : ExtractionEngine::rejectedQueries(queries, engineFactory, true);
    for (const QString& rejection : rejected)
        failures.fail(rejection);
    if (!rejected.isEmpty())
        return kExitFailure;
    // The table's headings show the queries as written, not what -F and -w make of them.
    const QStringList writtenQueries = queries;
    for (QString& query : queries)
        query = enginePattern(query, arguments);
    std::vector<WalkingFileSource::Input> inputs;
    if (!readFiles(arguments, inputs, failures))
        return kExitFailure;
    const RunOutputFiles outputFiles = runOutputFiles(arguments, outFd);
    if (refuseReplacedInputs(inputs, outputFiles, failures))
        return kExitFailure;
    // Folders are walked while the files found first are searched; a list of files is taken as it is.
    std::atomic<bool> stop{false};
    const FolderFileFilter filter(arguments.extensions, arguments.globs, arguments.searchBinary);
    std::unique_ptr<WalkingFileSource> walk;
    QStringList files;
    QList<bool> textOnly;
    if (std::any_of(inputs.cbegin(), inputs.cend(), [](const auto& input) { return input.folder; })) {
        walk = std::make_unique<WalkingFileSource>(std::move(inputs), arguments.walk, filter, outputFiles, stop);
    } else {
        for (const WalkingFileSource::Input& input : inputs)
            files.append(input.path);
        files = withoutOutputFile(files, textOnly, outputFiles, failures);
    }
    const auto tellWalkFailures = [&] {
        if (walk)
            for (const QString& failure : walk->finish())
                failures.fail(failure);
    };
    // No file left after walks, globs and lists, or no query in the query files: nothing is found, as grep
    // and ripgrep find nothing, unless a failure was reported on the way.
    if ((walk ? walk->isEmpty() : files.isEmpty()) || queries.isEmpty()) {
        tellWalkFailures();
        return failures.count() > 0 ? kExitFailure : kExitNoRows;
    }
    // -m 0 asks for no rows: nothing is read, as grep does.
    if (arguments.maxCountGiven && arguments.options.maxRowsPerFile == 0) {
        tellWalkFailures();
        return kExitNoRows;
    }

    // Only now, with the run about to start, are the output files made; a run refused before this point
    // leaves files of those names as they were. Files are read and searched ahead on every core; the rows
    // still come out in list order.
    const QList<QStringList> names =
        arguments.replacement || arguments.table ? queryGroupNames(queries, engineFactory) : QList<QStringList>();
    if (arguments.table) {
        QStringList headings;
        for (qsizetype query = 0; query < queries.size(); ++query)
            headings << RowPolicy::tableHeading(writtenQueries[query], names[query]);
        printer.setTableHeadings(headings);
        outputs.setTableHeadings(headings);
    }
    if (!outputs.begin(failures)) {
        stop = true;
        tellWalkFailures();
        return kExitFailure;
    }
    // The searcher finds, the row policy makes the rows, the printers write them. Line and column are
    // counted, and groups read back, only for the formats and templates that show them.
    // The command line's rows: the path ends with a colon; --json and --csv give every match unless --unique.
    RowOptions rowOptions = arguments.options;
    rowOptions.fileNameEnd = QLatin1Char(':');
    if (arguments.format != ExtractArguments::Format::Rows && !arguments.unique && !arguments.table)
        rowOptions.keepDuplicates = true;
    MatchDetailsWanted details;
    details.groups = engineOptions.readGroups;
    details.positions =
        (arguments.format != ExtractArguments::Format::Rows && !arguments.table) || rowOptions.lineNumber;
    printer.setColors(arguments.format == ExtractArguments::Format::Rows && colorsWanted(arguments, printer),
                      rowOptions.withFileName || arguments.filesOnly);
    FirstRowStops quietRows(stop);
    DistinctRows seen;
    RowPolicy policy(rowOptions, seen, arguments.quiet ? static_cast<RowPrinter&>(quietRows) : outputs);
    policy.setFilesOnly(arguments.filesOnly);
    if (arguments.replacement)
        policy.setTemplate(*arguments.replacement, names);
    // -q answers at the first row found: no count or table waits for the end of the run.
    policy.setCounting(arguments.count && !arguments.quiet);
    if (arguments.table && !arguments.quiet)
        policy.setTable(static_cast<int>(queries.size()));
    const QString heading = printer.heading();
    if (!heading.isEmpty() && !arguments.quiet)
        printer.printLine(heading);
    ExtractionEngine engine(engineFactory);
    engine.setThreads(ExtractionEngine::defaultThreads());
    engine.setQueriesAsWritten(true);
    engine.setReadInside(arguments.readInside);
    printer.setStopOnWriteError(&stop);
    StderrSearchFailures searchFailures(failures);
    const FixedTexts listed(std::move(files), std::move(textOnly));
    engine.run(walk ? walk->files() : listed, FixedTexts(queries), details, policy, searchFailures, {}, stop);
    tellWalkFailures();
    policy.finish();
    // A run stopped by a failed write to the standard output is incomplete, and one that met a file it would
    // replace among the files walked would lose that file: the files named stay as they were.
    if (!printer.flush())
        failures.fail(printer.writeError());
    else if (!walk || !walk->replacedFileFound())
        outputs.finish(failures);
    // -q: a row found is the answer, whatever failed before it (as grep -q and rg -q say).
    if (arguments.quiet && policy.rowsPrinted() > 0)
        return kExitRowsWritten;
    if (failures.count() > 0)
        return kExitFailure;
    return policy.rowsPrinted() > 0 ? kExitRowsWritten : kExitNoRows;
}
