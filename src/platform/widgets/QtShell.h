#pragma once

#include "platform/Shell.h"

// Opens folders and addresses with QDesktopServices: no command line is built.
class QtShell final : public Shell {
public:
    void open(const QString& target) override;
};
