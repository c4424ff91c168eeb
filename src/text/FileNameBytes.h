#pragma once
// File names as the system has them: bytes, usually UTF-8 but not always (a name copied from an old disk or
// an archive may be Latin-1). A name is text in the program and bytes at the system, and the two must give
// each other back exactly, or a file listed in a folder cannot be opened again. So each byte that is not
// part of valid UTF-8 is kept in the text as a lone low surrogate, U+DC80 to U+DCFF, which no valid UTF-8
// decodes to, and turned back into that byte on the way out.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text of a name or path from the system: valid UTF-8 decoded, each other byte kept as U+DC00 + byte.
QString decodeFileName(QByteArrayView bytes);

// True for a character that stands for a byte of a name that is not UTF-8 (U+DC80 to U+DCFF).
inline bool isKeptNameByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// The bytes of a name or path for the system: decodeFileName's inverse. A lone surrogate that decoding
// never gives (typed or pasted, not listed) becomes U+FFFD, so it names no file that exists by accident.
QByteArray encodeFileName(QStringView name);

// Text decoded as a name that is used as text after all (a pattern given on the command line): each kept
// byte becomes U+FFFD, as a text decoder gives it.
QString keptNameBytesReplaced(QString text);
