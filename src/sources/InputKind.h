#pragma once
// What a file's first bytes, and its name, say it holds: text (or anything else read as it is), a compressed
// file or an archive (read through libarchive), an Office or OpenDocument document (a zip of XML parts), or
// a PDF. The bytes decide; the name only tells a document from any other zip.

#include <QByteArray>
#include <QStringView>

enum class InputKind {
    Plain,        // read as it is
    Compressed,   // gzip, bzip2, xz, lzma, zstd, lz4: one compressed stream (which may hold a tar)
    Archive,      // zip, tar, 7z
    Word,         // .docx
    Sheet,        // .xlsx
    Slides,       // .pptx
    OpenDocument, // .odt, .ods, .odp
    Epub,         // .epub
    Pdf,
};

// How many first bytes inputKindOf() looks at (a tar's mark is at 257).
inline constexpr qsizetype kKindBytes = 512;

InputKind inputKindOf(const QByteArray& firstBytes, QStringView name);

// Whether the kind is read as a document's text.
bool isDocument(InputKind kind);
