// The command line's parser: any arguments (the input split at NUL bytes) give either a usage error or
// arguments that name a query and a file, never a crash.

#include "cli/ExtractArguments.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& argument : bytes.split('\0'))
        arguments << QString::fromUtf8(argument);
    const ParsedExtractArguments parsed = parseExtractArguments(arguments);
    if (parsed.error.isEmpty() && !parsed.arguments.help && !parsed.arguments.version) {
        fuzzCheck(!parsed.arguments.queries.isEmpty() && !parsed.arguments.inputs.isEmpty(),
                  "accepted without a query or a file");
        fuzzCheck(!parsed.arguments.saveFile || !parsed.arguments.saveFile->isEmpty(), "--save accepted empty");
        fuzzCheck(!parsed.arguments.xlsxPath || !parsed.arguments.xlsxPath->isEmpty(), "--xlsx accepted empty");
    }
    return 0;
}
