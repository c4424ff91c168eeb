#include "desktop/CursorFile.h"

#include "kernel/PlatformError.h"

#include <QFile>

namespace {
int littleEndian16(const QByteArray& bytes, int offset)
{
    return static_cast<unsigned char>(bytes[offset]) | (static_cast<unsigned char>(bytes[offset + 1]) << 8);
}
} // namespace

CursorFile readCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open the pointer file %1: %2").arg(path, file.errorString()));
    CursorFile cursor;
    cursor.bytes = file.read(4 * 1024 * 1024);
    // Header: reserved 0, type 1 (icon) or 2 (cursor), image count; then 16-byte directory entries whose
    // bytes 4..7 hold a cursor's hot spot.
    const QByteArray& b = cursor.bytes;
    if (b.size() < 22 || littleEndian16(b, 0) != 0 || (littleEndian16(b, 2) != 1 && littleEndian16(b, 2) != 2) ||
        littleEndian16(b, 4) < 1)
        throw PlatformError(QStringLiteral("Invalid picture"));
    if (littleEndian16(b, 2) == 2) {
        cursor.hotX = littleEndian16(b, 10);
        cursor.hotY = littleEndian16(b, 12);
    }
    return cursor;
}
