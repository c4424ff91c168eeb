#pragma once
// Decodes UTF-16 and UTF-32 text of either byte order, as files with those byte-order marks hold it.
// Leniently, as a text reader should: UTF-16 code units pass through as they are (a lone surrogate
// included), a UTF-32 value that is no Unicode scalar value becomes U+FFFD, and so does an incomplete
// unit at the very end. Feeds may split a unit anywhere.

#include "text/ByteOrderMark.h"

#include <optional>
#include <QString>

class WideDecoder {
public:
    enum class Form { Utf16Le, Utf16Be, Utf32Le, Utf32Be };

    explicit WideDecoder(Form form);

    // Appends the decoded text of data to out. Without final, the bytes of a unit cut off at the end are
    // held for the next call; with final they become U+FFFD.
    void decode(const char* data, qsizetype size, QString& out, bool final);

private:
    // Decodes whole units of [data, data + size), size a multiple of the unit size.
    void decodeUnits(const unsigned char* data, qsizetype size, QString& out) const;

    Form m_form;
    int m_unitSize;
    unsigned char m_pending[4] = {};
    int m_pendingSize = 0;
};

// The wide form a byte-order mark names; none for UTF-8 and for no mark, which are 8-bit text.
std::optional<WideDecoder::Form> wideFormOf(ByteOrderMark mark);
