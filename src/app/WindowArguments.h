#pragma once
// The arguments of "quarrow [FILE|DIR]...": the paths the window starts with in its file list, each made
// absolute against the working folder, as a drop from a file manager gives them.

#include <QString>
#include <QStringList>

struct WindowArguments {
    QStringList paths;
    QString error; // a usage error, empty when the arguments are good
};

// arguments: what follows the program's name, Qt's own options already taken out.
WindowArguments parseWindowArguments(const QStringList& arguments, const QString& workingFolder);
