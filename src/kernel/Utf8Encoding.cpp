/*
 * Encodes UTF-16 text as UTF-8 onto out, copying ASCII runs straight in and passing every other
 * code point to appendUtf8Code.
 */
#include "kernel/Utf8Encoding.h"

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
        // A high half followed by a low half makes one code point: D83D then DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            appendUtf8Code(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p++ - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            lone = true;
            appendUtf8Code(out, lossless ? unit : 0xFFFD);
        } else {
            appendUtf8Code(out, unit);
        }
    }
    return lone;
}
