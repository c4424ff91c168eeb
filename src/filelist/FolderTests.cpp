#include "filelist/FolderTests.h"

#include "io/PathFacts.h"
#include "kernel/PlatformError.h"
#include "text/FileNameBytes.h"

bool isExistingFolder(const QString& path)
{
    try {
        return examinePath(path).isFolder;
    } catch (const PlatformError&) {
        return false;
    }
}

bool hasRefusedChar(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || c == QChar::ReplacementCharacter)
            return true;
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i; // a whole pair is one character outside the first plane, which UTF-8 holds
            continue;
        }
        if (c.isSurrogate() && !isKeptNameByte(c))
            return true;
    }
    return false;
}
