/*
 * Keeps the application title in one function-local static, which reads as the product name until
 * it is set or derived.
 */
#include "kernel/AppTitle.h"

namespace {
QString& titleStorage()
{
    static QString title = QString::fromUtf16(kProductName);
    return title;
}
} // namespace

QString cutAppTitle(const QString& productName)
{
    QString text = productName;
    // The do loop cuts at least once whenever there is a space, so "Quarrow Extractor" becomes
    // "Quarrow" even though it is short.
    do {
        const qsizetype space = text.lastIndexOf(u' ');
        if (space < 0)
            break;
        text.truncate(space);
    } while (text.size() > 40);
    return text;
}

QString applicationTitle()
{
    return titleStorage();
}

void setApplicationTitle(const QString& title)
{
    titleStorage() = title;
}

void deriveApplicationTitle()
{
    setApplicationTitle(cutAppTitle(QString::fromUtf16(kProductName)));
}
