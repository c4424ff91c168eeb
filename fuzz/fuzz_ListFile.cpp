// The list-file reader: any bytes give lines without line breaks in them, or the refusal of a file that
// holds a NUL character (not a text file), and nothing else.

#include "FuzzFiles.h"
#include "kernel/PlatformError.h"
#include "lists/ListFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsizetype characters = 0;
    try {
        readListFileLines(writeFuzzFile(data, size), [&characters](const QString& line) {
            fuzzCheck(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line break in a line");
            characters += line.size();
        });
    } catch (const PlatformError&) {
        // A NUL character needs a zero byte, in every encoding the reader knows.
        fuzzCheck(size > 0 && std::memchr(data, 0, size) != nullptr, "a file without a NUL refused");
    }
    // 8-bit text gives at most one code unit per byte, whatever its mark says.
    fuzzCheck(characters <= static_cast<qsizetype>(size), "more text than bytes");
    return 0;
}
