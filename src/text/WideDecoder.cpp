/*
 * Turns UTF-16 or UTF-32 bytes, fed in pieces of any size, into UTF-16 text appended to a QString.
 * decode first completes the unit held over from the previous call in m_pending. It then passes
 * all whole units to decodeUnits and keeps the leftover bytes in m_pending for the next call.
 * UTF-16 units are only byte-swapped as needed, while UTF-32 values are checked and split into
 * surrogate pairs. wideFormOf picks the form from a byte-order mark.
 */
#include "text/WideDecoder.h"

#include <cstring>
#include <QtEndian>

namespace {
constexpr char16_t kReplacement = 0xFFFD;

char32_t utf32At(const unsigned char* p, bool littleEndian)
{
    return littleEndian ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}
} // namespace

// Two bytes a unit for UTF-16, four for UTF-32.
WideDecoder::WideDecoder(Form form)
    : m_form(form)
    , m_unitSize(form == Form::Utf16Le || form == Form::Utf16Be ? 2 : 4)
{
}

void WideDecoder::decode(const char* data, qsizetype size, QString& out, bool final)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (m_pendingSize > 0) {
        // Complete the unit held back from the previous feed.
        const qsizetype take = qMin<qsizetype>(m_unitSize - m_pendingSize, size);
        if (take > 0)
            std::memcpy(m_pending + m_pendingSize, bytes, static_cast<size_t>(take));
        m_pendingSize += static_cast<int>(take);
        bytes += take;
        size -= take;
        if (m_pendingSize == m_unitSize) {
            decodeUnits(m_pending, m_unitSize, out);
            m_pendingSize = 0;
        }
    }
    // Rounds down to whole units: 7 UTF-16 bytes give 6 decoded and 1 held.
    const qsizetype whole = size - size % m_unitSize;
    if (whole > 0)
        decodeUnits(bytes, whole, out);
    if (whole < size) {
        // Here m_pendingSize is 0: either no unit was held, or it was completed and cleared,
        // because any remainder implies the held unit was filled.
        std::memcpy(m_pending + m_pendingSize, bytes + whole, static_cast<size_t>(size - whole));
        m_pendingSize += static_cast<int>(size - whole);
    }
    // However many bytes are left, they give a single U+FFFD.
    if (final && m_pendingSize > 0) {
        out.append(QChar(kReplacement));
        m_pendingSize = 0;
    }
}

void WideDecoder::decodeUnits(const unsigned char* data, qsizetype size, QString& out) const
{
    const qsizetype start = out.size();
    if (m_unitSize == 2) {
        const qsizetype count = size / 2;
        out.resize(start + count);
        char16_t* target = reinterpret_cast<char16_t*>(out.data()) + start;
        if (m_form == Form::Utf16Le)
            qFromLittleEndian<char16_t>(data, count, target);
        else
            qFromBigEndian<char16_t>(data, count, target);
        return;
    }
    // A UTF-32 unit gives at most two UTF-16 code units.
    const qsizetype count = size / 4;
    // Sized for the worst case, then shrunk to what was written.
    out.resize(start + 2 * count);
    char16_t* target = reinterpret_cast<char16_t*>(out.data()) + start;
    const bool littleEndian = m_form == Form::Utf32Le;
    for (qsizetype i = 0; i < count; ++i) {
        char32_t code = utf32At(data + 4 * i, littleEndian);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = kReplacement;
        if (code < 0x10000) {
            *target++ = static_cast<char16_t>(code);
        } else {
            // U+1F600 gives 0xF600, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            code -= 0x10000;
            *target++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *target++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    out.resize(target - reinterpret_cast<const char16_t*>(out.constData()));
}

std::optional<WideDecoder::Form> wideFormOf(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::Utf16Le:
        return WideDecoder::Form::Utf16Le;
    case ByteOrderMark::Utf16Be:
        return WideDecoder::Form::Utf16Be;
    case ByteOrderMark::Utf32Le:
        return WideDecoder::Form::Utf32Le;
    case ByteOrderMark::Utf32Be:
        return WideDecoder::Form::Utf32Be;
    case ByteOrderMark::None:
    case ByteOrderMark::Utf8:
        break;
    }
    return std::nullopt;
}
