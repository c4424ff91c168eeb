/*
 * Checks the path with stat, which follows links, so a dangling link counts as missing.
 */
#include "io/FileExists.h"

#include "text/FileNameBytes.h"

#include <QFile>
#include <sys/stat.h>

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(encodeFileName(path).constData(), &info) == 0;
}
