#pragma once
// The keyed text scrambler that keeps the stored sample-file list from being read at a glance. It is an
// obfuscation, not encryption. It works on byte codes 0 to 255: a text is scrambled as its UTF-8 bytes and
// the scrambled bytes are kept as the characters U+0001 to U+00FF, so any path comes back exactly.

#include "kernel/Yield.h"

#include <QByteArray>
#include <QString>

// The byte walk itself: the key's bytes are used cyclically, the first for the first byte. Scrambling adds
// the key byte and wraps past 255 by subtracting 255; unscrambling subtracts and wraps below 1 by adding 255,
// so byte 0 comes back as 255 and every other byte comes back as itself. Yields once per byte. An empty key
// throws PlatformError.
QByteArray scrambleBytes(const QByteArray& bytes, const QByteArray& key, const YieldFunction& yield);
QByteArray unscrambleBytes(const QByteArray& bytes, const QByteArray& key, const YieldFunction& yield);

// The text forms: the text's UTF-8 bytes go through the walk with the key's UTF-8 bytes, and the result holds
// one character per byte. unscrambleText throws PlatformError for a character above U+00FF, which no
// scrambled text holds. The result of each has as many characters as the other side has bytes, so for
// ASCII text the length is kept.
QString scrambleText(const QString& text, const QString& key, const YieldFunction& yield);
QString unscrambleText(const QString& text, const QString& key, const YieldFunction& yield);
