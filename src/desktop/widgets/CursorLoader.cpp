#include "desktop/widgets/CursorLoader.h"

#include "desktop/CursorFile.h"
#include "kernel/PlatformError.h"

#include <QPixmap>

QCursor loadCursorFile(const QString& path)
{
    const CursorFile file = readCursorFile(path);
    QPixmap picture;
    // Qt's ICO reader only takes icon files; a cursor differs in its type word alone.
    QByteArray asIcon = file.bytes;
    asIcon[2] = 1;
    if (!picture.loadFromData(asIcon, "ICO") || picture.isNull())
        throw PlatformError(QStringLiteral("Invalid picture"));
    return QCursor(picture, file.hotX, file.hotY);
}
