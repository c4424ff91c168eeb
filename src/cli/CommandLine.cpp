#include "cli/CommandLine.h"

#include "cli/ExtractArguments.h"
#include "cli/ExtractCommand.h"
#include "cli/OutOfMemory.h"
#include "cli/UsageText.h"
#include "io/StandardStreams.h"
#include "text/FileNameBytes.h"
#include "text/Utf8Decoder.h"

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <unistd.h>

namespace {
void writeText(const QString& text, FILE* stream)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usageError(const QString& error)
{
    writeText(QStringLiteral("quarrow: ") + error + QStringLiteral("\nTry 'quarrow --help' for more.\n"), stderr);
    return kExitFailure;
}
} // namespace

bool isCommandLineInvocation(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const char* first = argv[1];
    for (const char* word : {"--help", "-h", "--version", "extract"})
        if (std::strcmp(first, word) == 0)
            return true;
    return false;
}

int runCommandLine(int argc, char** argv)
{
    endProgramWhenOutOfMemory();
    QCoreApplication app(argc, argv);
    // Qt's own reading of the arguments turns bytes that are not UTF-8 into U+FFFD, and a file named that
    // way could then not be opened: they are read here, keeping their bytes.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << decodeFileName(argv[i]);
    const QString command = arguments.takeFirst();
    if (command == QStringLiteral("--version")) {
        std::printf("quarrow %s\n", QUARROW_VERSION);
        return 0;
    }
    if (command != QStringLiteral("extract")) {
        writeText(usageText(), stdout);
        return 0;
    }
    // Text piped in is the file to search when none is named, as grep reads it.
    ParsedExtractArguments parsed = parseExtractArguments(arguments, ::isatty(STDIN_FILENO) != 1);
    // A pattern is text, not a name: its bytes are read as a query file's are (UTF-8, a stray byte as its
    // Windows-1252 character), so that -e and -f find the same.
    for (ExtractArguments::Query& query : parsed.arguments.queries)
        if (!query.fromFile)
            query.text = Utf8Decoder::decodeAll(encodeFileName(query.text));
    if (!parsed.error.isEmpty())
        return usageError(parsed.error);
    if (parsed.arguments.help) {
        writeText(usageText(), stdout);
        return 0;
    }
    if (parsed.arguments.version) {
        std::printf("quarrow %s\n", QUARROW_VERSION);
        return 0;
    }
    std::fflush(stdout);
    // Rows for a standard output the program was started without fail to be written, as they would have.
    return runExtractCommand(parsed.arguments, standardStream(STDOUT_FILENO));
}
