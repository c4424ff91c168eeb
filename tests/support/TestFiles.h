#pragma once
// Small file helpers for fixtures made in a temporary folder.

#include <QByteArray>
#include <QString>

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);

// Writes the bytes, making the folders on the way; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);
