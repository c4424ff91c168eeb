// The list-file reader: any bytes give lines without line breaks in them.

#include "lists/ListFile.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsizetype characters = 0;
    readListFileLines(writeFuzzFile(data, size), [&characters](const QString& line) {
        fuzzCheck(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line break in a line");
        characters += line.size();
    });
    // 8-bit text gives at most one code unit per byte, whatever its mark says.
    fuzzCheck(characters <= static_cast<qsizetype>(size), "more text than bytes");
    return 0;
}
