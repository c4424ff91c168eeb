/*
 * Hands a folder path or an address to the desktop's default program and throws when none takes
 * it.
 */
#include "platform/widgets/QtShell.h"

#include "kernel/PlatformError.h"

#include <QDesktopServices>
#include <QUrl>

void QtShell::open(const QString& target)
{
    const QUrl parsed(target, QUrl::StrictMode);
    // A one-letter scheme, as in "C:/data", is taken for a path rather than an address.
    const bool isAddress = parsed.isValid() && parsed.scheme().size() > 1;
    const QUrl url = isAddress ? parsed : QUrl::fromLocalFile(target);
    if (!QDesktopServices::openUrl(url))
        throw PlatformError(QStringLiteral("No program could open %1").arg(target));
}
