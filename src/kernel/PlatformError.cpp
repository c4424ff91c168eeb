/*
 * Gives a PlatformError's own description, "Out of memory" for bad_alloc, and otherwise what()
 * read as UTF-8.
 */
#include "kernel/PlatformError.h"

#include <new>

QString describeException(const std::exception& error)
{
    if (const auto* platform = dynamic_cast<const PlatformError*>(&error))
        return platform->description();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("Out of memory");
    return QString::fromUtf8(error.what());
}
