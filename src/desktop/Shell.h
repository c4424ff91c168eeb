#pragma once
// Hands a folder or a web address to the desktop's default handler. Never goes through a command line,
// so no character of the target can change what runs.

#include <QString>

class Shell {
public:
    Shell() = default;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    virtual ~Shell() = default;

    // A local folder or file path, or an address with a scheme (https:, mailto:).
    // Throws PlatformError when no handler took it, or the handler ended at once with a failure.
    virtual void open(const QString& target) = 0;
};
