/*
 * Scrambles bytes by adding the cycling key bytes with a wrap at 255, and unscrambles by
 * subtracting them. The text forms carry the scrambled bytes as Latin-1 characters, one per byte.
 */
#include "app/TextScrambler.h"

#include "kernel/PlatformError.h"

namespace {
enum class Direction { Scramble, Unscramble };

QByteArray walk(const QByteArray& bytes, const QByteArray& key, const YieldFunction& yield, Direction direction)
{
    if (key.isEmpty())
        throw PlatformError(QStringLiteral("The scrambling key is empty"));
    QByteArray result(bytes.size(), Qt::Uninitialized);
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (yield)
            yield();
        const int a = static_cast<unsigned char>(bytes[i]);
        const int b = static_cast<unsigned char>(key[keyPosition]);
        // The key repeats: with a 3-byte key, the fourth byte uses the key's first byte again.
        keyPosition = (keyPosition + 1) % key.size();
        int value = 0;
        if (direction == Direction::Scramble) {
            // Example: byte 250 with key byte 10 gives 260, stored as 5. Unscrambling gives 5 - 10
            // = -5, which becomes 250 again.
            value = a + b;
            if (value > 255)
                value -= 255;
        } else {
            value = a - b;
            if (value < 1)
                value += 255;
        }
        result[i] = static_cast<char>(value);
    }
    return result;
}
} // namespace

QByteArray scrambleBytes(const QByteArray& bytes, const QByteArray& key, const YieldFunction& yield)
{
    return walk(bytes, key, yield, Direction::Scramble);
}

QByteArray unscrambleBytes(const QByteArray& bytes, const QByteArray& key, const YieldFunction& yield)
{
    return walk(bytes, key, yield, Direction::Unscramble);
}

QString scrambleText(const QString& text, const QString& key, const YieldFunction& yield)
{
    return QString::fromLatin1(scrambleBytes(text.toUtf8(), key.toUtf8(), yield));
}

QString unscrambleText(const QString& text, const QString& key, const YieldFunction& yield)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each character must be one of the 256 codes the scrambled form uses; anything above is
        // refused rather than cut to a byte.
        const char16_t code = text[i].unicode();
        if (code > 0xFF)
            throw PlatformError(QStringLiteral("The scrambled text holds a character above code 255"));
        bytes[i] = static_cast<char>(code);
    }
    // The unscrambled bytes are read back as UTF-8.
    return QString::fromUtf8(unscrambleBytes(bytes, key.toUtf8(), yield));
}
