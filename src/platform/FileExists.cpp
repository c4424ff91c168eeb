/*
 * True when stat succeeds on the path, following links; empty is false.
 */
#include "platform/FileExists.h"

#include <QFile>
#include <sys/stat.h>

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}
