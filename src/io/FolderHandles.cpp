#include "io/FolderHandles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
thread_local FolderHandles* t_current = nullptr;

int openByPath(const QByteArray& path, int flags)
{
    return ::open(path.constData(), flags);
}
} // namespace

FolderHandles::FolderHandles()
    : m_outer(t_current)
{
    t_current = this;
}

FolderHandles::~FolderHandles()
{
    t_current = m_outer;
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderHandles::open(const QByteArray& path, int flags)
{
    return t_current ? t_current->openHere(path, flags) : openByPath(path, flags);
}

int FolderHandles::openHere(const QByteArray& path, int flags)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A bare name is already relative to the working folder; a path ending in "/" names no file.
    if (slash < 0 || slash + 1 == path.size())
        return openByPath(path, flags);
    const QByteArrayView folder = slash == 0 ? QByteArrayView("/") : QByteArrayView(path).first(slash);
    if (folder != QByteArrayView(m_folder)) {
        // The first file of a folder opens by path: a folder of one or two files would cost more in opening its
        // handle than the handle saves.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_handleTried = false;
        m_folder = folder.toByteArray();
        return openByPath(path, flags);
    }
    if (m_fd < 0) {
        if (m_handleTried)
            return openByPath(path, flags);
        m_handleTried = true;
        do {
            m_fd = ::open(m_folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            return openByPath(path, flags);
    }
    const int fd = ::openat(m_fd, path.constData() + slash + 1, flags);
    // What went wrong is told as the open by path tells it (the folder may have gone, or been replaced, since).
    return fd >= 0 ? fd : openByPath(path, flags);
}
