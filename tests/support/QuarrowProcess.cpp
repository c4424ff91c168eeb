/*
 * Starts the quarrow binary at QUARROW_BINARY in child processes and collects what it printed and
 * how it ended. The QProcess runners share quarrowEnvironment and finish: a display-free,
 * private-home environment, a bounded wait, then both streams and the exit code. The fork-based
 * runners build their argument, environment and folder bytes before forking, so the child only
 * redirects descriptors, changes folder and execs; they get the status and peak memory through
 * reap. Every runner leaves status at -1 when the program did not exit on its own.
 */
#include "support/QuarrowProcess.h"

#include "support/PrivateHome.h"

#include "text/FileNameBytes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// withPrivateHome runs after LC_ALL is set, and a non-empty firstOnPath goes in front of the
// existing PATH: "/tmp/fake" with PATH "/usr/bin" gives "/tmp/fake:/usr/bin".
QProcessEnvironment quarrowEnvironment(const QString& home, const QString& firstOnPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the window could not open; the command line must not need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // system error texts in English
    environment = withPrivateHome(environment, home);
    if (!firstOnPath.isEmpty())
        environment.insert(QStringLiteral("PATH"),
                           firstOnPath + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    return environment;
}

// The program's argument vector for exec: its path, then the arguments as file names are encoded.
class ProgramArguments {
public:
    // m_argv points into the byte arrays of m_encoded, so it stays valid only while this object
    // lives and m_encoded is left alone. For arguments {"a", "b"} it holds the binary path, "a",
    // "b" and the null end that exec needs: arguments.size() + 2 entries.
    explicit ProgramArguments(const QStringList& arguments)
    {
        m_encoded << QByteArrayLiteral(QUARROW_BINARY);
        for (const QString& argument : arguments)
            m_encoded << encodeFileName(argument);
        for (QByteArray& argument : m_encoded)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
    }
    char** data() { return m_argv.data(); }

private:
    QList<QByteArray> m_encoded;
    std::vector<char*> m_argv;
};

// Waits for the child and records its exit status and peak memory; leaves both unset unless it exited.
template <typename Run> void reap(pid_t child, Run& run)
{
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return;
    run.status = WEXITSTATUS(status);
    // On Linux ru_maxrss already counts KiB, so it is stored as it is.
    run.peakRssKiB = usage.ru_maxrss;
}

// Waits up to 60 seconds; a timeout, a start that failed or a crash gives empty out and err with
// status -1, and a warning in the test log.
ProcessOutcome finish(QProcess& process)
{
    ProcessOutcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "quarrow did not finish normally:" << process.errorString();
        return outcome;
    }
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    outcome.status = process.exitCode();
    return outcome;
}
} // namespace

ProcessOutcome runQuarrow(const QStringList& arguments, const QString& workingDirectory, const QString& home,
                          const QString& firstOnPath, const QByteArray& input)
{
    QProcess process;
    process.setProcessEnvironment(quarrowEnvironment(home, firstOnPath));
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(QUARROW_BINARY), arguments);
    // The input is written before the write channel closes, so the program reads it and then end
    // of file; with no input it sees end of file at once.
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    return finish(process);
}

ProcessOutcome runQuarrowScript(const QString& script, const QString& workingDirectory, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = quarrowEnvironment(home, {});
    environment.insert(QStringLiteral("QUARROW"), QStringLiteral(QUARROW_BINARY));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral("/bin/bash"), QStringList{QStringLiteral("-c"), script});
    process.closeWriteChannel();
    return finish(process);
}

ProcessOutcome runQuarrowWithFileSizeLimit(const QStringList& arguments, const QString& workingDirectory,
                                           const QString& home, int fileSizeKiB)
{
    QProcess process;
    process.setProcessEnvironment(quarrowEnvironment(home, {}));
    process.setWorkingDirectory(workingDirectory);
    // An ignored SIGXFSZ stays ignored across exec, so a write past the limit fails with EFBIG.
    const QString script = QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeKiB * 2);
    // ulimit -f counts 512-byte blocks, hence the doubling: 4 KiB becomes 8 blocks, 4096 bytes.
    // The binary goes in as $0 and the arguments as $@, and exec replaces the shell, so the limit
    // and the ignored signal apply to quarrow itself.
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral(QUARROW_BINARY)} + arguments);
    return finish(process);
}

// The child keeps the test's environment and standard input; only output and error go to
// /dev/null. A failed setup or exec ends the child with 127, which reap records as an ordinary
// exit status.
MeasuredRun runQuarrowMeasured(const QStringList& arguments, const QString& workingDirectory)
{
    ProgramArguments argv(arguments);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    MeasuredRun run;
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0 ||
            ::chdir(folder.constData()) != 0)
            ::_exit(127);
        ::execv(argv.data()[0], argv.data());
        ::_exit(127);
    }
    reap(child, run);
    return run;
}

DrainedRun runQuarrowSlowReader(const QStringList& arguments, const QString& workingDirectory, int stallMs,
                                qsizetype outKeep)
{
    ProgramArguments argv(arguments);
    const QByteArray folder = encodeFileName(workingDirectory);
    // System error texts in English; made before the fork, as the child may only call what is safe there.
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0)
            environment.push_back(*entry);
    char locale[] = "LC_ALL=C.UTF-8";
    environment.push_back(locale);
    environment.push_back(nullptr);
    DrainedRun run;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of the executed program; dup2 gives descriptors 1 and
    // 2 without that flag, so only those survive exec.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        if (::dup2(out[1], STDOUT_FILENO) < 0 || ::dup2(err[1], STDERR_FILENO) < 0 || ::chdir(folder.constData()) != 0)
            ::_exit(127);
        ::execve(argv.data()[0], argv.data(), environment.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The stall is the hostile reader itself, not a wait for something: the program must cope with it.
    ::usleep(static_cast<useconds_t>(stallMs) * 1000);
    // The parent's write ends are closed above because a read returns 0 only once every writer is
    // gone, which is what ends the loop. During the stall the program can fill the pipe and block
    // in its writes.
    std::vector<char> buffer(1 << 16);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // open counts the pipes still readable; end of file or a read error closes one and sets its fd
    // to -1, which poll ignores and the loop skips.
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || fd.revents == 0)
                continue;
            const ssize_t got = ::read(fd.fd, buffer.data(), buffer.size());
            if (got <= 0) {
                ::close(fd.fd);
                fd.fd = -1;
                --open;
            } else if (fd.fd == out[0]) {
                run.outBytes += got;
                // Only the first outKeep bytes are kept while outBytes counts all: with outKeep 10
                // and reads of 4 and 8 bytes, 4 then 6 are kept and outBytes becomes 12.
                if (run.outStart.size() < outKeep)
                    run.outStart.append(buffer.data(), std::min<qsizetype>(got, outKeep - run.outStart.size()));
            } else {
                run.err.append(buffer.data(), got);
            }
        }
    }
    reap(child, run);
    return run;
}

ProcessOutcome runQuarrowInShell(const QString& script, const QStringList& arguments, const QString& workingDirectory,
                                 const QString& home, int timeoutSeconds)
{
    QStringList all{QStringLiteral("-c"), script};
    all += arguments;
    // The shell's own argument vector: bash, then what ProgramArguments makes of the rest after $0.
    ProgramArguments program(all);
    // argv copies the binary path, "-c", the script, each argument and the null end (all.size() +
    // 2 entries); bash then takes slot 0 and the binary is inserted as $0. For one argument "x":
    // /bin/bash, -c, script, binary, x, null.
    std::vector<char*> argv(program.data(), program.data() + all.size() + 2);
    char shell[] = "/bin/bash";
    QByteArray quarrow(QUARROW_BINARY);
    argv[0] = shell;
    argv.insert(argv.begin() + 3, quarrow.data());
    // Made before the fork, as the child may only call what is safe there.
    QList<QByteArray> variables;
    for (const QString& variable : quarrowEnvironment(home, {}).toStringList())
        variables << encodeFileName(variable);
    std::vector<char*> environment;
    for (QByteArray& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const QByteArray folder = encodeFileName(workingDirectory);

    ProcessOutcome outcome;
    // Memory files instead of pipes: the program can write any amount with no reader, and both are
    // read after it ended.
    const int out = ::memfd_create("out", MFD_CLOEXEC);
    const int err = ::memfd_create("err", MFD_CLOEXEC);
    if (out < 0 || err < 0)
        return outcome;
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(err, STDERR_FILENO) < 0 || ::chdir(folder.constData()) != 0)
            ::_exit(127);
        // A group of its own, so that what the shell started can be ended with it.
        ::setpgid(0, 0);
        ::execve(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        pid_t ended = 0;
        for (int waitedMs = 0; ended == 0 && waitedMs < timeoutSeconds * 1000; waitedMs += 10) {
            ended = ::waitpid(child, &status, WNOHANG);
            if (ended == 0)
                ::usleep(10000);
        }
        // A run still going, and whatever the shell left running (a program at the head of a pipe), end here.
        ::kill(-child, SIGKILL);
        // -child names the process group setpgid made, whose id is the child's pid; the kill goes
        // out even after a normal end, to reach what the shell left behind, and a child still
        // running is reaped here.
        if (ended == 0)
            ended = ::waitpid(child, &status, 0); // killed: no status
        if (ended == child && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        // The child's writes moved the shared file offset to the end, so reading starts from a
        // seek back to 0.
        const auto readAll = [](int fd) {
            QByteArray bytes;
            char block[65536];
            ::lseek(fd, 0, SEEK_SET);
            ssize_t got = 0;
            while ((got = ::read(fd, block, sizeof block)) > 0)
                bytes.append(block, got);
            return bytes;
        };
        outcome.out = readAll(out);
        outcome.err = readAll(err);
    }
    ::close(out);
    ::close(err);
    return outcome;
}

// Output comes before error in the result, not interleaved as written; a script still running
// after 30 seconds yields the marker text instead.
QByteArray runShell(const QString& script, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
    if (!process.waitForFinished(30000))
        return "<the script did not end>";
    return process.readAllStandardOutput() + process.readAllStandardError();
}

ProcessOutcome runQuarrowAsUser(const QStringList& arguments, const QString& workingDirectory)
{
    // As root, setpriv runs the program as uid and gid 65534 with no supplementary groups;
    // otherwise the prefix is empty. The working directory doubles as the home folder.
    const QString user =
        ::geteuid() == 0 ? QStringLiteral("setpriv --reuid=65534 --regid=65534 --clear-groups ") : QString();
    return runQuarrowInShell(QStringLiteral("exec ") + user + QStringLiteral("\"$0\" \"$@\""), arguments,
                             workingDirectory, workingDirectory);
}

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}
