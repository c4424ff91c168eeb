#pragma once
// The optional skin: "x/o.cjs" in the data folders, a Qt style sheet in UTF-8. When it is there the
// window takes the button-face colour and the style sheet; when it is not, the plain look stays.

#include "kernel/DataFolders.h"

#include <optional>
#include <QString>

// The skin file's path when an ordinary (not hidden) file is there, else nothing.
std::optional<QString> findSkinFile(const DataFolders& folders);
// Reads the style sheet; throws PlatformError when the file cannot be read or is not text.
QString readSkinStyleSheet(const QString& path);
