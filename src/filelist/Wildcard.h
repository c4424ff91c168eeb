#pragma once
// Directory-listing wildcards: "*" any run of characters, "?" any one character, letters compared without
// regard to case. A final ".*" may also match nothing, so "*.*" matches every name, with or without a dot.

#include <QString>

bool wildcardMatches(const QString& pattern, const QString& name);
