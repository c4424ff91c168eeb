#include "regex/PlainText.h"

namespace {
// Characters that mean more than themselves outside a class (} only after {, but it is left alone too).
bool isSpecial(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'^':
    case u'$':
    case u'.':
    case u'|':
    case u'?':
    case u'*':
    case u'+':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
        return true;
    default:
        return false;
    }
}

// An escaped ASCII sign (not a letter or a digit, which are escapes of their own) stands for itself.
bool isEscapedSign(char16_t c)
{
    return c >= 0x20 && c < 0x7F && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z');
}
} // namespace

std::optional<QString> plainText(QStringView pattern)
{
    QString text;
    text.reserve(pattern.size());
    qsizetype at = 0;
    const qsizetype size = pattern.size();
    while (at < size) {
        const char16_t c = pattern[at].unicode();
        if (c != u'\\') {
            if (isSpecial(c))
                return std::nullopt;
            text += QChar(c);
            ++at;
            continue;
        }
        if (at + 1 >= size)
            return std::nullopt;
        const char16_t escaped = pattern[at + 1].unicode();
        at += 2;
        if (escaped == u'Q') {
            // Everything up to \E (or the pattern's end) is itself, backslashes included.
            const qsizetype end = pattern.indexOf(QStringLiteral("\\E"), at);
            const qsizetype quotedEnd = end < 0 ? size : end;
            text += pattern.sliced(at, quotedEnd - at);
            at = end < 0 ? size : end + 2;
        } else if (escaped == u'E') {
            // A \E without \Q is ignored.
        } else if (isEscapedSign(escaped)) {
            text += QChar(escaped);
        } else {
            return std::nullopt;
        }
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
