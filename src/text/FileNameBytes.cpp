/*
 * Converts between a name's system bytes and its text. decodeFileName takes each valid UTF-8
 * sequence as its character and turns every other byte into the unit U+DC00 plus that byte.
 * encodeFileName reverses this unit by unit. validSequence is the strict UTF-8 check that decoding
 * relies on, and encoding writes real characters through appendUtf8Code.
 */
#include "text/FileNameBytes.h"

#include "text/Utf8Encoding.h"

namespace {
constexpr char16_t kByteEscape = 0xDC00; // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at bytes[i] (shortest form, no surrogates, at most U+10FFFF), or 0.
qsizetype validSequence(QByteArrayView bytes, qsizetype i, char32_t& code)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    qsizetype length = 0;
    char32_t min = 0;
    // The lead byte sets the length and its payload bits. C0, C1 and F5 to FF start no sequence
    // and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Rejects overlong, too large and surrogate forms. For example, E0 80 80 builds code 0, which
    // is below min 0x800, so it is not valid.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    QString name;
    // No byte gives more than one unit, since a four-byte sequence gives only two, so size units
    // are always room enough.
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            name.append(QChar(static_cast<char16_t>(byte)));
            ++i;
            continue;
        }
        char32_t code = 0;
        if (const qsizetype length = validSequence(bytes, i, code)) {
            if (code >= 0x10000) {
                name.append(QChar::highSurrogate(code));
                name.append(QChar::lowSurrogate(code));
            } else {
                name.append(QChar(static_cast<char16_t>(code)));
            }
            i += length;
        } else {
            // Example: a lone E9 (é in Latin-1) followed by an ASCII byte starts a three-byte form
            // that does not continue, so it becomes U+DCE9.
            name.append(QChar(static_cast<char16_t>(kByteEscape + byte)));
            ++i;
        }
    }
    return name;
}

QByteArray encodeFileName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            appendUtf8Code(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (unit >= kByteEscape + 0x80 && unit <= kByteEscape + 0xFF) {
            bytes.append(static_cast<char>(unit - kByteEscape));
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8Code(bytes, 0xFFFD);
        } else {
            appendUtf8Code(bytes, unit);
        }
    }
    return bytes;
}

QString keptNameBytesReplaced(QString text)
{
    for (QChar& c : text)
        if (isKeptNameByte(c))
            c = QChar::ReplacementCharacter;
    return text;
}
