/*
 * Writes the input to one per-process scratch file for readers that take a path, and aborts
 * through fuzzCheck when a property or that write fails.
 */
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <unistd.h>

QString writeFuzzFile(const uint8_t* data, size_t size)
{
    // Built once from the pid, so each call reuses and truncates the same file.
    static const QString path = QDir::temp().filePath(QStringLiteral("quarrow-fuzz-%1.txt").arg(::getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        fuzzCheck(false, "cannot write the scratch file");
    return path;
}

void fuzzCheck(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", message);
    std::abort();
}
