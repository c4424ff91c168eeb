/*
 * Classifies a file by its first bytes. The marks of compressed streams are tested first, then the
 * zip marks, then the 7z and tar marks, then the PDF mark. Anything that matches none of them is
 * Plain. Only a zip looks at the name, through zipKind, and a zip whose name has none of the
 * listed extensions is an Archive. isDocument then tells which of these kinds are read as a
 * document's text.
 */
#include "sources/InputKind.h"

#include <QString>

namespace {
// True when the length bytes of mark appear at offset at. The size test comes first, so a short
// read gives false instead of reading past its end. For example, a file under 262 bytes can never
// show the tar mark at 257.
bool startsWith(const QByteArray& bytes, const char* mark, qsizetype length, qsizetype at = 0)
{
    return bytes.size() >= at + length && std::equal(mark, mark + length, bytes.constData() + at);
}

bool endsWithAny(QStringView name, std::initializer_list<QStringView> extensions)
{
    for (QStringView extension : extensions)
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

// A zip that is a document, by its name.
InputKind zipKind(QStringView name)
{
    // Extensions match case-insensitively, so report.DOCX is Word; the order does not matter
    // because no two lists share an ending.
    if (endsWithAny(name, {u".docx", u".docm", u".dotx"}))
        return InputKind::Word;
    if (endsWithAny(name, {u".xlsx", u".xlsm"}))
        return InputKind::Sheet;
    if (endsWithAny(name, {u".pptx", u".pptm"}))
        return InputKind::Slides;
    if (endsWithAny(name, {u".odt", u".ods", u".odp"}))
        return InputKind::OpenDocument;
    if (endsWithAny(name, {u".epub"}))
        return InputKind::Epub;
    return InputKind::Archive;
}

// lzma's "alone" header: the usual properties byte, a dictionary of 64 KiB or more, then a length that is
// unknown (all ones) or below 2^56.
bool isLzmaAlone(const QByteArray& bytes)
{
    // Bytes 5 to 12 hold the length, so fewer than 13 bytes cannot be judged and give false.
    if (bytes.size() < 13)
        return false;
    const auto byteAt = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (byteAt(0) != 0x5d || byteAt(1) != 0 || byteAt(2) != 0)
        return false;
    bool unknownLength = true;
    for (int i = 5; i < 13; ++i)
        unknownLength = unknownLength && byteAt(i) == 0xff;
    // Byte 12 is the last byte of the little-endian length; a zero there keeps the length below
    // 2^56.
    return unknownLength || byteAt(12) == 0;
}
} // namespace

InputKind inputKindOf(const QByteArray& firstBytes, QStringView name)
{
    const QByteArray& b = firstBytes;
    if (startsWith(b, "\x1f\x8b", 2) || startsWith(b, "BZh", 3) ||
        startsWith(b,
                   "\xfd"
                   "7zXZ\0",
                   6) ||
        startsWith(b, "\x28\xb5\x2f\xfd", 4) || startsWith(b, "\x04\x22\x4d\x18", 4) || isLzmaAlone(b))
        return InputKind::Compressed;
    if (startsWith(b, "PK\x03\x04", 4) || startsWith(b, "PK\x05\x06", 4))
        return zipKind(name);
    if (startsWith(b, "7z\xbc\xaf\x27\x1c", 6) || startsWith(b, "ustar", 5, 257))
        return InputKind::Archive;
    if (startsWith(b, "%PDF-", 5))
        return InputKind::Pdf;
    return InputKind::Plain;
}

bool isDocument(InputKind kind)
{
    switch (kind) {
    case InputKind::Word:
    case InputKind::Sheet:
    case InputKind::Slides:
    case InputKind::OpenDocument:
    case InputKind::Epub:
    case InputKind::Pdf:
        return true;
    default:
        return false;
    }
}
