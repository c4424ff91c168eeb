#pragma once

#include "desktop/Clipboard.h"

// The desktop clipboard through QGuiApplication.
class QtClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};
