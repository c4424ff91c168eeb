#pragma once

#include "desktop/ProgramLaunch.h"
#include "desktop/Shell.h"

// Opens folders and addresses with the desktop's opener, xdg-open, watched for a failure (a desktop with no
// file manager or no browser makes it end at once with one); without xdg-open, with QDesktopServices. No
// command line is built.
class QtShell final : public Shell {
public:
    explicit QtShell(std::chrono::milliseconds watchTime = kLaunchWatchTime)
        : m_watchTime(watchTime)
    {
    }
    void open(const QString& target) override;

private:
    std::chrono::milliseconds m_watchTime;
};
