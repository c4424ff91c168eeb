#include "desktop/ProgramLaunch.h"

#include "kernel/PlatformError.h"
#include "text/FileNameBytes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <QCoreApplication>
#include <QFile>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {
// Owns the spawn attributes and file actions so they are destroyed on every way out.
struct SpawnSetup {
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

pid_t spawn(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(arguments.size()) + 1);
    encoded.push_back(encodeFileName(program));
    for (const QString& argument : arguments)
        encoded.push_back(encodeFileName(argument));
    std::vector<char*> argv;
    for (QByteArray& piece : encoded)
        argv.push_back(piece.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // The program gets the signal state of a fresh process and a session of its own, so it neither inherits
    // this program's blocked signals nor ends with the terminal it was started from.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&setup.attributes, flags);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0)
        throw PlatformError(
            QStringLiteral("%1 could not be started: %2").arg(program, QString::fromLocal8Bit(std::strerror(error))));
    return pid;
}

QString failureOf(const QString& program, int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("%1 was ended by signal %2").arg(program).arg(WTERMSIG(status));
    return QStringLiteral("%1 ended at once with exit status %2").arg(program).arg(WEXITSTATUS(status));
}
} // namespace

void launchWatched(const QString& program, const QStringList& arguments, std::chrono::milliseconds watchTime)
{
    const pid_t pid = spawn(program, arguments);
    // The wait for the program's end runs beside the window; if the program outlives the watch, the thread
    // stays to collect its end.
    std::promise<int> ended;
    std::future<int> status = ended.get_future();
    std::thread([pid, ended = std::move(ended)]() mutable {
        int result = 0;
        pid_t got = 0;
        do {
            got = ::waitpid(pid, &result, 0);
        } while (got < 0 && errno == EINTR);
        ended.set_value(got == pid ? result : 0);
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + watchTime;
    while (std::chrono::steady_clock::now() < deadline) {
        if (status.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
            const int result = status.get();
            if (!WIFEXITED(result) || WEXITSTATUS(result) != 0)
                throw PlatformError(failureOf(program, result));
            return;
        }
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}
