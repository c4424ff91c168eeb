#pragma once
// The quiet tests of the folder walk: they report nothing and turn every failure into false.

#include <QString>

// True when the path names an existing folder (a link to a folder included).
bool isExistingFolder(const QString& path);

// True when a folder name holds a character the walk refuses to enter: a control character (below 32, or
// 127 to 159), a "?", or a character the system's code page cannot hold. The code page here is UTF-8,
// which holds every character, so only U+FFFD and a lone surrogate count; a byte of a name that is not
// UTF-8, which the name keeps (see FileNameBytes), is no refused character: the folder opens by it.
bool hasRefusedChar(const QString& name);
