#pragma once
// Reads a Windows cursor file (.cur): the image the picture loader takes, plus the hot spot the file names.

#include <QByteArray>
#include <QString>

struct CursorFile {
    QByteArray bytes; // the whole file, readable by the ICO image plugin
    int hotX = 0;
    int hotY = 0;
};

// Throws PlatformError when the file cannot be read or is not a cursor or icon file.
CursorFile readCursorFile(const QString& path);
