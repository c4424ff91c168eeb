/*
 * Classifies the file's byte-order mark from however many of its first four bytes exist.
 */
#include "io/FileByteOrderMark.h"

#include "io/InputFile.h"

ByteOrderMark byteOrderMarkOfFile(const QString& path)
{
    InputFile file(path);
    char head[4] = {};
    const qsizetype size = file.readFully(head, sizeof head);
    return byteOrderMarkOf(head, size);
}
