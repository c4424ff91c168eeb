/*
 * Folder test that answers false instead of letting a PlatformError from examinePath escape.
 */
#include "filelist/FolderTests.h"

#include "io/PathFacts.h"
#include "kernel/PlatformError.h"

bool isExistingFolder(const QString& path)
{
    try {
        return examinePath(path).isFolder;
    } catch (const PlatformError&) {
        return false;
    }
}
