#include "text/Utf8Decoder.h"

#include "text/ProcessorFeatures.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr char16_t kHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Length of the valid UTF-8 sequence at p (1..4), 0 when the bytes there do not start one, or -1 when
// they are a valid beginning cut off by the end of the data.
int sequenceLength(const unsigned char* p, qsizetype available)
{
    const unsigned char lead = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= available)
            return -1;
        const unsigned char next = p[i];
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max)
            return 0;
    }
    return length;
}

// Writes one code point as one or two UTF-16 code units at out; gives the position after them.
char16_t* putCodePoint(char16_t* out, char32_t code)
{
    if (code < 0x10000) {
        *out++ = static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    return out;
}

#if defined(__x86_64__)
// Thirty-two bytes at a time, for processors that have AVX2 (most since 2015); the widening of each half is one
// instruction there.
__attribute__((target("avx2"))) qsizetype copyAsciiWide(const unsigned char* p, qsizetype size, char16_t* out)
{
    qsizetype i = 0;
    while (i + 32 <= size) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
        // The bytes before the first one above ASCII are written even when the rest are not: the room after
        // them is the decoder's to write, and whatever follows overwrites it.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16),
                            _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
        if (high != 0)
            return i + __builtin_ctz(high);
        i += 32;
    }
    return i;
}

#endif

// Copies the ASCII bytes at the start of [p, p + size) to out, widened to UTF-16 code units; gives how many
// there were. Many bytes at a time where the processor allows: runs of ASCII are the common case, and this is
// most of the reading's work. out has room for size units.
qsizetype copyAscii(const unsigned char* p, qsizetype size, char16_t* out)
{
    qsizetype i = 0;
#if defined(__x86_64__)
    if (processorHasAvx2()) {
        i = copyAsciiWide(p, size, out);
        if (i + 32 <= size)
            return i; // stopped at a byte above ASCII
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int high = _mm_movemask_epi8(bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        if (high != 0)
            return i + __builtin_ctz(static_cast<unsigned>(high));
        i += 16;
    }
#endif
    while (i < size && p[i] < 0x80) {
        out[i] = p[i];
        ++i;
    }
    return i;
}

// Decodes as much of [p, p + size) as is complete into out (room for size code units: no byte gives more than
// one); gives the number of bytes consumed and leaves out past the last unit written.
qsizetype decodeSpan(const unsigned char* p, qsizetype size, char16_t*& out, bool final)
{
    qsizetype i = 0;
    while (i < size) {
        const unsigned char byte = p[i];
        if (byte < 0x80) {
            const qsizetype run = copyAscii(p + i, size - i, out);
            out += run;
            i += run;
            continue;
        }
        // Two-byte sequences (Latin, Greek, Cyrillic letters) are most of what is not ASCII.
        if (byte >= 0xC2 && byte <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
            *out++ = static_cast<char16_t>(((byte & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        const int length = sequenceLength(p + i, size - i);
        if (length < 0 && !final)
            return i; // wait for the rest of the sequence
        if (length <= 0) {
            *out++ = windows1252Char(byte);
            ++i;
            continue;
        }
        char32_t code = byte & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (p[i + k] & 0x3F);
        out = putCodePoint(out, code);
        i += length;
    }
    return i;
}

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighHalf[byte - 0x80];
    return byte;
}

// A sequence held back from the previous feed is decoded together with this one, and the bytes of one cut off
// at the end are held for the next.
void Utf8Decoder::decode(const char* data, qsizetype size, QString& out, bool final)
{
    QByteArray joined;
    if (m_pendingSize > 0) {
        joined.reserve(m_pendingSize + size);
        joined.append(m_pending, m_pendingSize);
        joined.append(data, size);
        data = joined.constData();
        size = joined.size();
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Room for the most the bytes can give, written in place and cut back to what they gave.
    const qsizetype before = out.size();
    out.resize(before + size);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data()) + before;
    char16_t* end = begin;
    const qsizetype used = decodeSpan(bytes, size, end, final);
    out.resize(before + (end - begin));
    m_pendingSize = static_cast<int>(size - used);
    if (m_pendingSize > 0) // data may be null for the closing empty feed
        std::memcpy(m_pending, bytes + used, static_cast<size_t>(m_pendingSize));
}

QString Utf8Decoder::decodeAll(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    Utf8Decoder decoder;
    decoder.decode(bytes.constData(), bytes.size(), out, true);
    return out;
}
