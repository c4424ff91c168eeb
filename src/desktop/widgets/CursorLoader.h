#pragma once

#include <QCursor>
#include <QString>

// Loads a .cur file as a mouse pointer; throws PlatformError when it is not a picture.
QCursor loadCursorFile(const QString& path);
