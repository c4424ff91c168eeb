#pragma once
// The quiet tests of the folder walk: they report nothing and turn every failure into false.

#include <QString>

// True when the path names an existing folder (a link to a folder included).
bool isExistingFolder(const QString& path);
