#include "io/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool closedAtStart[3] = {false, false, false};
} // namespace

void openClosedStandardStreams()
{
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is fd itself: the lower ones are open by now.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
        closedAtStart[fd] = true;
    }
}

bool standardStreamWasClosed(int fd)
{
    return fd >= 0 && fd < 3 && closedAtStart[fd];
}

int standardStream(int fd)
{
    return standardStreamWasClosed(fd) ? -1 : fd;
}
