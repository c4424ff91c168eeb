#pragma once

#include <QString>

// True when the path's last modification time can be read; false for any failure, the empty path included.
bool fileExists(const QString& path);
