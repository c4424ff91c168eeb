// The workbook writer: any text (the input read as UTF-16) gives a cell of valid UTF-8 holding only what
// XML allows and no more than a cell holds, and a workbook of such cells is written without failing.

#include "FuzzFiles.h"
#include "results/Workbook.h"

#include <QDir>
#include <QStringDecoder>
#include <unistd.h>

namespace {
// Checks that bytes are UTF-8 of characters XML 1.0 allows; gives the number of characters.
qsizetype xmlCharacters(const QByteArray& bytes)
{
    // The decoder keeps a leading U+FEFF: it is a character of the cell, not a mark to drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    fuzzCheck(!decoder.hasError() && text.toUtf8() == bytes, "not valid UTF-8");
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t code = text[i].isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                  : text[i].unicode();
        if (code > 0xFFFF)
            ++i;
        fuzzCheck(code >= 0x20 || code == 0x09 || code == 0x0A, "a control character in a cell");
        fuzzCheck(code != 0xFFFE && code != 0xFFFF && (code < 0xD800 || code > 0xDFFF), "a character XML refuses");
        ++characters;
    }
    return characters;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    qint64 replaced = 0;
    bool cut = false;
    int shown = 0;
    const QByteArray cell = workbookCellText(text, replaced, cut, &shown);
    fuzzCheck(xmlCharacters(cell) <= kMaxCellCharacters, "a cell longer than a cell holds");
    fuzzCheck(shown <= kMaxCellCharacters && replaced <= text.size(), "wrong counts");
    // Every character of a cell that was not cut is there, a pair counting once.
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    fuzzCheck(cut || shown == text.size() - pairs, "characters of a cell that was not cut lost");

    static const QString path = QDir::temp().filePath(QStringLiteral("quarrow-fuzz-%1.xlsx").arg(::getpid()));
    WorkbookNotes notes;
    writeWorkbook(resultsSheet({text, text.left(7)}), path, &notes);
    fuzzCheck(notes.replacedCharacters >= replaced, "replaced characters not counted");
    return 0;
}
