// Writes the man page and the shell completion scripts into a folder at build time, from the same option
// table that "quarrow extract" parses and "--help" prints.

#include "cli/ManPage.h"
#include "cli/ShellCompletions.h"

#include <cstdio>
#include <QCoreApplication>
#include <QSaveFile>

namespace {
bool writeFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "quarrow-docs: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "Usage: quarrow-docs VERSION FOLDER\n");
        return 2;
    }
    const QString& version = arguments[1];
    const QString folder = arguments[2] + QLatin1Char('/');
    const bool written = writeFile(folder + QStringLiteral("quarrow.1"), manPage(version)) &&
                         writeFile(folder + QStringLiteral("quarrow.bash"), bashCompletion()) &&
                         writeFile(folder + QStringLiteral("_quarrow"), zshCompletion()) &&
                         writeFile(folder + QStringLiteral("quarrow.fish"), fishCompletion());
    return written ? 0 : 1;
}
