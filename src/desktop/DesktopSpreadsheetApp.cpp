/*
 * Finds and opens a spreadsheet program. isInstalled asks xdg-mime for the default .xlsx handler
 * and otherwise searches the PATH for the known programs. open tries the shell first and falls
 * back to launching the first program found, watched for m_watchTime.
 */
#include "desktop/DesktopSpreadsheetApp.h"

#include "desktop/Shell.h"
#include "kernel/PlatformError.h"

#include <QProcess>
#include <QStandardPaths>

DesktopSpreadsheetApp::DesktopSpreadsheetApp(Shell& shell, std::chrono::milliseconds watchTime)
    : m_shell(shell)
    , m_watchTime(watchTime)
{
}

QStringList DesktopSpreadsheetApp::knownPrograms()
{
    return {QStringLiteral("localc"),   QStringLiteral("libreoffice"),    QStringLiteral("soffice"),
            QStringLiteral("gnumeric"), QStringLiteral("calligrasheets"), QStringLiteral("onlyoffice-desktopeditors")};
}

QString DesktopSpreadsheetApp::defaultHandler()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kXlsxMimeType)});
    // A desktop whose database hangs must not hang the window for long.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // trimmed() drops surrounding whitespace such as a final line feed; empty output also means no
    // handler.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

QString DesktopSpreadsheetApp::knownProgramOnPath()
{
    for (const QString& program : knownPrograms()) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool DesktopSpreadsheetApp::isInstalled() const
{
    try {
        // Any failure in either check counts as not installed, so this question never throws.
        return !defaultHandler().isEmpty() || !knownProgramOnPath().isEmpty();
    } catch (...) {
        return false;
    }
}

void DesktopSpreadsheetApp::open(const QString& workbookPath)
{
    try {
        m_shell.open(workbookPath);
        return;
    } catch (const PlatformError&) {
        // No desktop handler, or one that failed: a spreadsheet program on the PATH may still take the file.
        const QString program = knownProgramOnPath();
        // With no program to fall back on, the shell's own PlatformError is rethrown unchanged.
        if (program.isEmpty())
            throw;
        launchWatched(program, {workbookPath}, m_watchTime);
    }
}
