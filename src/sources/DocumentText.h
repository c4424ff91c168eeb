#pragma once
// A document's text, in reading order, as UTF-8 bytes made as they are read:
// - Word (.docx) and OpenDocument text (.odt): a paragraph or heading is one line however many runs or spans
//   its text is split into; a tab is a tab, a line break a line feed; a table's row is a line, its cells
//   separated by tabs.
// - Spreadsheets (.xlsx, .ods): a row is one line, its cells separated by tabs (a cell left empty keeps its
//   tab, so columns stay in place); shared strings resolved; each sheet after the first begins with a form feed.
// - Presentations (.pptx, .odp): each slide's paragraphs as lines; each slide after the first begins with a
//   form feed.
// - PDF: the text layer of each page in reading order (poppler); each page after the first begins with a form
//   feed. A PDF that needs a password, or that cannot be read, is a failure.
// The document is held whole (the parts of a zip are read in the order the text needs, not the order they are
// stored); its XML parts are parsed as they are decompressed.

#include "sources/ByteSource.h"
#include "sources/ExpansionLimits.h"
#include "sources/InputKind.h"

#include <memory>
#include <QByteArray>
#include <QString>

// The text of the document whole, of the given kind (isDocument(kind)); name names it in failures. Throws
// PlatformError when it cannot be read.
std::unique_ptr<ByteSource> documentText(InputKind kind, QByteArray whole, const QString& name,
                                         const ExpansionLimits& limits);
