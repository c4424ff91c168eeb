// The program users start: runs the command line (when the first argument asks for it) with nothing but
// QtCore loaded, and otherwise replaces itself with the window's program, which loads the widget libraries.
// One process either way: the window keeps this process's id, arguments and environment.

#include "cli/CommandLine.h"
#include "io/StandardStreams.h"
#include "WindowProgram.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
// The window's program, relative to the folder of this one: beside it in the build folder, in the private
// program folder of an installed copy.
constexpr const char* kWindowProgramPlaces[] = {"quarrow-window", QUARROW_WINDOW_PROGRAM_INSTALLED};

// The folder of this program's file, or empty when the system does not tell.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string file(path, static_cast<size_t>(length));
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// The window keeps every row of a run in memory. Its heap in transparent huge pages takes about a tenth of
// the page faults of small pages, which were a fifth of a run that keeps a million rows. A choice the user
// made in GLIBC_TUNABLES stands; a C library without this tunable ignores it.
void askForHugeHeapPages()
{
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    const char* current = ::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, kTunable))
        return;
    std::string tunables = current && *current ? std::string(current) + ':' : std::string();
    tunables += kTunable;
    tunables += "=1";
    ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
}

int startWindowProgram(char** argv)
{
    const std::string folder = ownFolder();
    std::string tried;
    for (const char* place : kWindowProgramPlaces) {
        const std::string program = folder + '/' + place;
        if (::access(program.c_str(), X_OK) != 0)
            continue;
        ::setenv(kLauncherFolderVariable, folder.c_str(), 1);
        askForHugeHeapPages();
        ::execv(program.c_str(), argv);
        tried = program;
        break;
    }
    const char* reason = tried.empty() ? "it is not installed" : std::strerror(errno);
    std::fprintf(stderr, "quarrow: cannot start the window's program (%s): %s\n",
                 tried.empty() ? (folder + '/' + kWindowProgramPlaces[1]).c_str() : tried.c_str(), reason);
    return 127;
}
} // namespace

int main(int argc, char** argv)
{
    openClosedStandardStreams();
    if (isCommandLineInvocation(argc, argv))
        return runCommandLine(argc, argv);
    return startWindowProgram(argv);
}
