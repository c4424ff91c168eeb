#include "app/WindowArguments.h"

#include <QDir>

WindowArguments parseWindowArguments(const QStringList& arguments, const QString& workingFolder)
{
    WindowArguments parsed;
    bool onlyPaths = false;
    for (const QString& argument : arguments) {
        if (!onlyPaths && argument == QStringLiteral("--")) {
            onlyPaths = true;
            continue;
        }
        // An option the window does not know is refused, not opened as a file named "--foo".
        if (!onlyPaths && argument.startsWith(QLatin1Char('-'))) {
            parsed.error = QStringLiteral("unknown option ") + argument;
            parsed.paths.clear();
            return parsed;
        }
        if (argument.isEmpty())
            continue;
        parsed.paths << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
    }
    return parsed;
}
