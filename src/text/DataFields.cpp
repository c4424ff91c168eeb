/*
 * Appends text to out as a JSON string or as one CSV field. For JSON, text that fails
 * isValidUnicode is written instead as the base64 of encodeFileName's bytes, inside a
 * {"bytes":...} object.
 */
#include "text/DataFields.h"

#include "text/FileNameBytes.h"

namespace {
// A high surrogate followed by a low one is a pair, and both are passed over; any other surrogate
// makes the text invalid.
bool isValidUnicode(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}
} // namespace

void appendJsonString(QStringView text, QString& out)
{
    if (!isValidUnicode(text)) {
        out += QStringLiteral("{\"bytes\":\"") + QString::fromLatin1(encodeFileName(text).toBase64()) +
               QStringLiteral("\"}");
        return;
    }
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7F ||
                   (c.isHighSurrogate() && (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())) ||
                   (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void appendCsvField(QStringView text, QString& out)
{
    // A field with no comma, quote or line break is written bare, so abc stays abc.
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : text) {
        // A quote inside the field is doubled, so a"b is written as "a""b".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}
