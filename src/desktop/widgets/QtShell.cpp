/*
 * Opens a target with xdg-open when it is found on the PATH, watched through launchWatched.
 * Otherwise it is handed to QDesktopServices as its own URL, or as a local file URL when its
 * scheme is one letter or less.
 */
#include "desktop/widgets/QtShell.h"

#include "kernel/PlatformError.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

void QtShell::open(const QString& target)
{
    const QUrl parsed(target, QUrl::StrictMode);
    // A one-letter scheme, as in "C:/data", is treated as a local path, not as an address.
    const bool isAddress = parsed.isValid() && parsed.scheme().size() > 1;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        try {
            launchWatched(opener, {target}, m_watchTime);
            return;
        } catch (const PlatformError& error) {
            // The launch failure is thrown again naming the target, with the launcher's
            // description kept in parentheses.
            throw PlatformError(QStringLiteral("No program could open %1 (%2)").arg(target, error.description()));
        }
    }
    // QDesktopServices needs the window system; a program without one has no other way to open it.
    const QUrl url = isAddress ? parsed : QUrl::fromLocalFile(target);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QDesktopServices::openUrl(url))
        throw PlatformError(QStringLiteral("No program could open %1").arg(target));
}
