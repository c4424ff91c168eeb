#pragma once
// Opening the files of one folder after another by name alone. A thread that reads the files of a walked tree
// holds a FolderHandles while it does: each file is then opened relative to a handle on its folder, kept from
// the files before, instead of by its whole path, which costs the kernel a look-up of every folder on the way
// (on a tree of small files that look-up is a tenth of the reading's processor time). Only the thread that
// holds one uses it; everywhere else, and for any path it cannot help with, files open by path as usual.

#include <QByteArray>

class FolderHandles {
public:
    // The calling thread's opens go through this until it is destroyed, on the same thread.
    FolderHandles();
    ~FolderHandles();
    FolderHandles(const FolderHandles&) = delete;
    FolderHandles& operator=(const FolderHandles&) = delete;

    // ::open(path, flags), relative to the folder's handle where the calling thread holds one. A failure gives the
    // same errno the open by path gives.
    static int open(const QByteArray& path, int flags);

private:
    int openHere(const QByteArray& path, int flags);

    FolderHandles* m_outer;
    QByteArray m_folder; // the folder of m_fd, as the paths spell it
    int m_fd = -1;       // opened for look-ups only (O_PATH), from the folder's second file on
    bool m_handleTried = false;
};
