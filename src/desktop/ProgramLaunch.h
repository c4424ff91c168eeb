#pragma once
// Starts an outside program that is meant to go on running by itself (a file manager, a browser, a
// spreadsheet program) and watches it for a short while, so that one which cannot be started, or which ends
// at once with a failure, can be told to the user instead of passing unseen. The program runs from an
// argument list, never through a command line, so no character of an argument can change what runs.

#include <chrono>
#include <QString>
#include <QStringList>

// How long a started program is watched for an early failure. A handler that passes the target on ends
// well within it; one that shows the target itself is still running at its end and is left to run.
inline constexpr std::chrono::milliseconds kLaunchWatchTime{3000};

// Starts program (a path, or a name looked up on the PATH) with arguments, detached from the terminal, its
// standard input empty. Waits until it ends or watchTime has passed, keeping the application's events
// flowing meanwhile. Throws PlatformError when it cannot be started, or when it ends within watchTime with
// a non-zero exit status or by a signal. A program still running then is left to run; its end is collected
// in the background so it leaves no zombie behind.
void launchWatched(const QString& program, const QStringList& arguments,
                   std::chrono::milliseconds watchTime = kLaunchWatchTime);
