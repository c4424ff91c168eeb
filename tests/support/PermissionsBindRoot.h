#pragma once
// Lets a test see the refusals of file permissions when the suite runs as root, as it does in CI.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While alive, the calling thread's effective capabilities lack the two that let root read, write and search
// any file or folder, so a file or folder without the permission refuses root too. Threads started meanwhile
// inherit the lowered set. Does nothing for an ordinary user, who is refused anyway.
class PermissionsBindRoot {
public:
    PermissionsBindRoot()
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
    ~PermissionsBindRoot()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsBindRoot(const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;
    bool works() const { return m_works; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
    bool m_works = false;
};
