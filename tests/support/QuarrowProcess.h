#pragma once
// Runs the real quarrow program as a user would from a shell, with settings kept in a private home folder,
// no display and English system texts, and gives back what it printed and its exit status.

#include <initializer_list>
#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProcessOutcome {
    QByteArray out;
    QByteArray err;
    int status = -1; // -1: the program did not finish on its own (timed out or crashed)
};

// firstOnPath, when given, is searched for programs before the usual PATH (for stand-in programs). The
// standard input is a pipe that gives input, then ends.
ProcessOutcome runQuarrow(const QStringList& arguments, const QString& workingDirectory, const QString& home,
                          const QString& firstOnPath = {}, const QByteArray& input = {});

// Runs a bash script in which "$QUARROW" is the program, as a user's shell line would run it (process
// substitution, named pipes, redirections); the environment is runQuarrow's.
ProcessOutcome runQuarrowScript(const QString& script, const QString& workingDirectory, const QString& home);

// Runs quarrow through the shell with the size of the files it may write limited to fileSizeKiB (writes past
// it fail with "File too large" instead of ending the program), as a full disk would make them fail.
ProcessOutcome runQuarrowWithFileSizeLimit(const QStringList& arguments, const QString& workingDirectory,
                                           const QString& home, int fileSizeKiB);

// Runs quarrow through bash -c script, in which "$0" is the program and "$@" its arguments, so that a case
// can set up what the shell sets up for it: closed descriptors (exec "$0" "$@" <&-), an input that is the
// output, another user (setpriv ... "$0" "$@"). Standard output and error are kept, standard input is
// /dev/null unless the script says otherwise; arguments are passed as file names are (see FileNameBytes). A
// run that has not ended after timeoutSeconds is killed (status -1).
ProcessOutcome runQuarrowInShell(const QString& script, const QStringList& arguments, const QString& workingDirectory,
                                 const QString& home, int timeoutSeconds = 60);

// Runs quarrow with its standard output going to /dev/null and gives its exit status and the most memory it
// held at once (peak resident set, in KiB); status -1 when it did not end on its own.
struct MeasuredRun {
    int status = -1;
    long peakRssKiB = 0;
};
MeasuredRun runQuarrowMeasured(const QStringList& arguments, const QString& workingDirectory);

// Runs quarrow as runQuarrowMeasured does, but with its standard output going to a reader that takes
// nothing for stallMs and then drains it; keeps standard error and the first outKeep bytes of the output.
// Arguments are passed as file names are (see FileNameBytes), so a text may carry bytes that are not UTF-8.
struct DrainedRun {
    int status = -1;
    long peakRssKiB = 0;
    QByteArray err;
    QByteArray outStart; // the first bytes of standard output
    qint64 outBytes = 0; // all of them
};
DrainedRun runQuarrowSlowReader(const QStringList& arguments, const QString& workingDirectory, int stallMs,
                                qsizetype outKeep = 1 << 16);

// What a bash script run in folder prints, standard output then error: fixtures that need another owner, a
// hard link or a name that is not UTF-8 are made and looked at this way.
QByteArray runShell(const QString& script, const QString& folder);

// As runQuarrowInShell, as the ordinary user "nobody" when the tests run as root (CI does), so that file
// permissions refuse it; as the test's own user otherwise.
ProcessOutcome runQuarrowAsUser(const QStringList& arguments, const QString& workingDirectory);

// Arguments written as plain C strings (UTF-8).
QStringList strings(std::initializer_list<const char*> texts);
