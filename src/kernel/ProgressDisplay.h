#pragma once
// The main window's progress bar as long operations see it: a value from 0 to 100 and a shown text.

#include <QString>

class ProgressDisplay {
public:
    ProgressDisplay() = default;
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;
    virtual ~ProgressDisplay() = default;

    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
};

// A progress display that shows nothing: the command line.
class NoProgress final : public ProgressDisplay {
public:
    void setProgressValue(int) override {}
    void setProgressText(const QString&) override {}
};
