#include "kernel/Utf8Encoding.h"

namespace {
void putThree(std::string& out, char32_t code)
{
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}
} // namespace

bool appendUtf8(QStringView text, std::string& out, bool lossless)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    bool lone = false;
    while (p < end) {
        // Runs of ASCII are the common case.
        const char16_t* run = p;
        while (run < end && *run < 0x80)
            ++run;
        if (run > p) {
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(run - p));
            char* target = out.data() + start;
            while (p < run)
                *target++ = static_cast<char>(*p++);
            continue;
        }
        const char16_t unit = *p++;
        if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p++ - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            lone = true;
            putThree(out, lossless ? unit : 0xFFFD);
        } else {
            putThree(out, unit);
        }
    }
    return lone;
}
