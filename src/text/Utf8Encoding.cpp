/*
 * Encodes UTF-16 text as UTF-8 into room the caller provides. writeUtf8 writes short all-ASCII
 * rows in one step, copies longer ASCII runs eight units at a time, and sends each other unit
 * through putUtf8. appendUtf8 grows a std::string by utf8Bound, writes in place, then cuts the
 * string back to what was written.
 */
#include "text/Utf8Encoding.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Writes one code point as UTF-8 at out; gives the position after it.
char* putUtf8(char* out, char32_t code)
{
    // The code's range picks the form: U+00E9 gives C3 A9, and a lone surrogate kept under
    // lossless gives three bytes.
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}
} // namespace

// Rows are short and mostly ASCII, and a run writes millions of them: they are written through a pointer into
// room sized once for the most the text can give, eight ASCII units at a time where the processor allows.
char* writeUtf8(QStringView text, char* out, bool lossless, bool* lone)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    char* o = out;
#if defined(__SSE2__)
    // A short row of ASCII, the commonest of all: two overlapping loads cover it, and their stores overlap the
    // same way.
    const qsizetype size = text.size();
    // For 8 to 15 units, the first eight and the last eight overlap. With 10 units, the loads
    // cover units 0 to 7 and 2 to 9, and the stores write bytes 0 to 7 and 2 to 9, so the
    // overlapping bytes get the same value twice.
    if (size >= 8 && size < 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 8));
        // The mask 0xFF80 keeps the bits that any unit above 0x7F has, so the row is ASCII only
        // when every lane is zero after masking. Otherwise the code falls through to the general
        // loop.
        const __m128i high = _mm_and_si128(_mm_or_si128(first, last), _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(first, first));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + size - 8), _mm_packus_epi16(last, last));
            return o + size;
        }
    } else if (size >= 4 && size < 8) {
        uint64_t first = 0;
        uint64_t last = 0;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, end - 4, sizeof last);
        // Four units fill one 64-bit word, so rows of 4 to 7 units use two overlapping loads of
        // four in the same way; rows shorter than four go to the loop.
        if (((first | last) & 0xFF80FF80FF80FF80ull) == 0) {
            const auto narrowed = [](uint64_t units) {
                const __m128i wide = _mm_cvtsi64_si128(static_cast<long long>(units));
                return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(wide, wide)));
            };
            const uint32_t head = narrowed(first);
            const uint32_t tail = narrowed(last);
            std::memcpy(o, &head, sizeof head);
            std::memcpy(o + size - 4, &tail, sizeof tail);
            return o + size;
        }
    }
#endif
    while (p < end) {
#if defined(__SSE2__)
        const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Stops at the first block of eight that has any unit above 0x7F; that unit and those
            // after it are then handled one at a time.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero)) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
            p += 8;
            o += 8;
        }
        if (p == end)
            break;
#endif
        const char16_t unit = *p++;
        if (unit < 0x80) {
            *o++ = static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, written as four
            // bytes.
            o = putUtf8(o, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p++ - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // lone may be null. When given, it is set whenever an unpaired surrogate is met and is
            // never cleared here.
            if (lone)
                *lone = true;
            o = putUtf8(o, lossless ? unit : 0xFFFD);
        } else {
            o = putUtf8(o, unit);
        }
    }
    return o;
}

bool appendUtf8(QStringView text, std::string& out, bool lossless)
{
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(utf8Bound(text)));
    bool lone = false;
    char* const end = writeUtf8(text, out.data() + start, lossless, &lone);
    // Shrinks the string to the bytes actually written, measured from the string's start.
    out.resize(static_cast<size_t>(end - out.data()));
    return lone;
}
