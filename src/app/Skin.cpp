/*
 * Finds the optional skin file among the data folders and reads it as a UTF-8 style sheet.
 * Anything over 1 MiB, that does not decode or that holds a NUL is refused.
 */
#include "app/Skin.h"

#include "kernel/PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

std::optional<QString> findSkinFile(const DataFolders& folders)
{
    const QString path = folders.locate(QStringLiteral("x/o.cjs"));
    const QFileInfo info(path);
    // Like a directory listing of ordinary files: folders and hidden files are not found.
    if (!info.exists() || !info.isFile() || info.isHidden())
        return std::nullopt;
    return path;
}

QString readSkinStyleSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot read the skin file %1: %2").arg(path, file.errorString()));
    // One byte past the limit is read, so a longer file is told apart without reading all of it.
    const QByteArray bytes = file.read(1024 * 1024 + 1);
    if (bytes.size() > 1024 * 1024)
        throw PlatformError(QStringLiteral("The skin file %1 is too large").arg(path));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Both invalid UTF-8 and an embedded NUL character mean the file is not taken as text.
    if (decoder.hasError() || text.contains(QChar(u'\0')))
        throw PlatformError(QStringLiteral("The skin file %1 is not a style sheet").arg(path));
    return text;
}
