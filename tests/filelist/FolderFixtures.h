#pragma once
// Fixtures of the folder tests: small trees made in a temporary folder, a listing that refuses chosen
// folders, and a way to make a folder truly unreadable when the tests run as root.

#include "lists/ReportList.h"
#include "platform/DirectoryLister.h"
#include "support/ListRows.h"

#include <linux/capability.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <sys/syscall.h>
#include <unistd.h>

// Makes each entry under root: a name ending in "/" is a folder, any other a file holding "x".
inline bool makeTree(const QString& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    return true;
}

// Prefixes each relative entry with root + "/".
inline QStringList under(const QString& root, const QStringList& relative)
{
    QStringList result;
    for (const QString& entry : relative)
        result << root + QLatin1Char('/') + entry;
    return result;
}

// The system's listing, except for the folders told to fail: they give the names of `partial` (if any) and
// the failure.
class RefusingLister final : public DirectoryLister {
public:
    struct Refusal {
        ListingFailure failure = ListingFailure::AccessDenied;
        QStringList partial;
    };
    FolderListing subFolders(const QString& folder) const override
    {
        if (const auto refusal = refused.constFind(folder); refusal != refused.cend())
            return {refusal->partial, refusal->failure};
        return systemDirectoryLister().subFolders(folder);
    }
    FolderListing files(const QString& folder) const override
    {
        if (const auto refusal = refused.constFind(folder); refusal != refused.cend())
            return {{}, refusal->failure};
        return systemDirectoryLister().files(folder);
    }
    QHash<QString, Refusal> refused; // by folder path ending in "/"
};

// While alive, the process's effective capabilities lack the two that let root read any folder, so a
// folder with no permissions refuses root too. Does nothing for an ordinary user, who is refused anyway.
class UnreadableFoldersForRoot {
public:
    UnreadableFoldersForRoot()
    {
        if (::geteuid() != 0) {
            m_works = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        lowered[0].effective &= ~dropped;
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        m_works = m_lowered;
    }
    ~UnreadableFoldersForRoot()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    UnreadableFoldersForRoot(const UnreadableFoldersForRoot&) = delete;
    UnreadableFoldersForRoot& operator=(const UnreadableFoldersForRoot&) = delete;
    bool works() const { return m_works; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
    bool m_works = false;
};
