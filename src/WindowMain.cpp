// The window's program and its composition root: picks the real implementations of every outside thing and
// opens the main window. Users start it as "quarrow", which hands over to it (see main.cpp); it lives apart
// so that the command line never loads the window's libraries.

#include "app/widgets/MainWindow.h"
#include "app/WindowArguments.h"
#include "desktop/DesktopSpreadsheetApp.h"
#include "desktop/MessageBoxErrorReport.h"
#include "desktop/QtSettingsStore.h"
#include "desktop/widgets/QtClipboard.h"
#include "desktop/widgets/QtDialogs.h"
#include "desktop/widgets/QtShell.h"
#include "io/StandardStreams.h"
#include "kernel/ThrottledYield.h"
#include "text/FileNameBytes.h"

#include "WindowProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
bool hasDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// The folder the user's program "quarrow" lies in: the optional files beside it and the data folders are
// looked for from there, wherever this program itself is installed.
QString programFolder()
{
    static const QString folder = [] {
        const QByteArray launcher = qgetenv(kLauncherFolderVariable);
        qunsetenv(kLauncherFolderVariable); // not for the programs the window starts
        return launcher.isEmpty() ? QCoreApplication::applicationDirPath() : QFile::decodeName(launcher);
    }();
    return folder;
}

int runWindow(int argc, char** argv)
{
    if (!hasDisplay()) {
        // A mistyped option is the first thing to say, display or not. Qt's own options (-platform, -style)
        // take one dash, and only Qt can tell them apart, so only a "--" option is judged here.
        for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
            if (std::strncmp(argv[i], "--", 2) == 0) {
                std::fprintf(stderr, "quarrow: unknown option %s\nTry 'quarrow --help' for more.\n", argv[i]);
                return 2;
            }
        }
        // Name the program as it was started, so the suggested commands can be pasted as they stand.
        const char* program = argv[0];
        std::fprintf(stderr,
                     "quarrow: no display to open the window on.\n"
                     "Start it from a desktop session, or on a machine without one:\n"
                     "  xvfb-run -a %s    (a virtual X display)\n"
                     "  QT_QPA_PLATFORM=offscreen %s    (no visible window)\n"
                     "The command line needs no display: %s --help\n",
                     program, program, program);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrow"));
    QApplication::setOrganizationName(QStringLiteral("Dervane"));
    QApplication::setDesktopFileName(QStringLiteral("quarrow"));
    // Qt has taken its own options (-platform, -style, ...) out of argv by now. The paths are read here, not
    // through Qt, which would turn bytes of a name that are not UTF-8 into U+FFFD and lose the file.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << decodeFileName(argv[i]);
    const WindowArguments arguments = parseWindowArguments(given, QDir::currentPath());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "quarrow: %s\nTry 'quarrow --help' for more.\n", qPrintable(arguments.error));
        return 2;
    }

    QtSettingsStore settings;
    QtDialogs dialogs;
    QtClipboard clipboard;
    QtShell shell;
    DesktopSpreadsheetApp spreadsheet(shell);
    MessageBoxErrorReport errors(dialogs, settings);
    ThrottledYield yield;
    Services services{
        dialogs, settings, clipboard, shell, spreadsheet, errors, DataFolders::forProgram(programFolder()), [&yield] {
            yield();
        }};

    MainWindow window(services);
    dialogs.setParentWindow(&window);
    window.startUp();
    window.show();
    // Once the window shows, so that a large folder fills the list while the window is already live.
    if (!arguments.paths.isEmpty())
        QTimer::singleShot(0, &window, [&window, &arguments] { window.addDroppedPaths(arguments.paths); });
    return QApplication::exec();
}
} // namespace

int main(int argc, char** argv)
{
    // Started directly, not through "quarrow": the same care as there.
    openClosedStandardStreams();
    return runWindow(argc, argv);
}
