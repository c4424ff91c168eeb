#pragma once
// The application title: the product name cut back word by word to at most 40 characters. Every message
// and input box that names no caption of its own shows it.

#include <QString>

inline constexpr char16_t kProductName[] = u"Quarrow";

// Cuts at the last space at least once when there is one, then while longer than 40 characters.
QString cutAppTitle(const QString& productName);

QString applicationTitle();
void setApplicationTitle(const QString& title);

// Derives the title from the product name and makes it the application title.
void deriveApplicationTitle();
