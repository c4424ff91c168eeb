/*
 * Clears, sets and reads text through the application's clipboard, throwing PlatformError when the
 * application gives no clipboard.
 */
#include "desktop/widgets/QtClipboard.h"

#include "kernel/PlatformError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QClipboard& systemClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw PlatformError(QStringLiteral("The clipboard cannot be opened"));
    return *clipboard;
}
} // namespace

void QtClipboard::clear()
{
    systemClipboard().clear();
}

void QtClipboard::setText(const QString& text)
{
    systemClipboard().setText(text);
}

QString QtClipboard::text() const
{
    return systemClipboard().text();
}
