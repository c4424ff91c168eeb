#include "cli/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <QCoreApplication>

namespace {
const char kUsage[] = "Usage: quarrow                 open the window\n"
                      "       quarrow --help          show this text\n"
                      "       quarrow --version       show the version\n";
} // namespace

bool isCommandLineInvocation(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const char* first = argv[1];
    return std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0 || std::strcmp(first, "--version") == 0;
}

int runCommandLine(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* first = argv[1];
    if (std::strcmp(first, "--version") == 0) {
        std::printf("quarrow %s\n", QUARROW_VERSION);
        return 0;
    }
    std::fputs(kUsage, stdout);
    return 0;
}
