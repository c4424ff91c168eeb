#pragma once
// Decodes 8-bit text files: UTF-8, the system encoding here, where every byte that is not part of a valid
// UTF-8 sequence becomes the Windows-1252 character of that byte. Latin-1 and Windows-1252 files thus keep
// their letters, and no replacement marks appear. Feeds may split a sequence anywhere.

#include <QString>

class Utf8Decoder {
public:
    // Appends the decoded text of data to out. Without final, the bytes of a sequence cut off at the end
    // are held for the next call; with final they are decoded byte by byte.
    void decode(const char* data, qsizetype size, QString& out, bool final);
    // Decodes one complete piece of text.
    static QString decodeAll(const QByteArray& bytes);

private:
    char m_pending[4] = {};
    int m_pendingSize = 0;
};

// The character Windows-1252 gives a byte (bytes it leaves undefined map to the same code point).
char16_t windows1252Char(unsigned char byte);
