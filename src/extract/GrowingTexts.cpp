#include "extract/GrowingTexts.h"

#include <chrono>
#include <stdexcept>

namespace {
// How often a wait looks at the stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(10);
} // namespace

void GrowingTexts::append(const QString& folder, const QStringList& names, bool textOnly)
{
    if (names.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_folders.isEmpty() || m_folders.constLast() != folder)
            m_folders.append(folder);
        const auto folderIndex = static_cast<uint32_t>(m_folders.size() - 1);
        for (const QString& name : names) {
            if (static_cast<uint64_t>(m_names.size()) + static_cast<uint64_t>(name.size()) > UINT32_MAX ||
                m_paths.size() >= static_cast<size_t>(INT32_MAX))
                throw std::length_error("too many files");
            m_paths.push_back({folderIndex, static_cast<uint32_t>(m_names.size()), static_cast<uint32_t>(name.size()),
                               textOnly ? 1u : 0u});
            m_names.append(name);
        }
    }
    m_grown.notify_all();
}

void GrowingTexts::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_grown.notify_all();
}

int GrowingTexts::count() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_paths.size());
}

QString GrowingTexts::text(int index) const
{
    const std::lock_guard lock(m_mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_paths.size())
        return {};
    const Path& path = m_paths[static_cast<size_t>(index)];
    const QString& folder = m_folders.at(path.folder);
    QString joined;
    joined.reserve(folder.size() + path.length);
    joined.append(folder);
    joined.append(QStringView(m_names).sliced(path.start, path.length));
    return joined;
}

bool GrowingTexts::textOnly(int index) const
{
    const std::lock_guard lock(m_mutex);
    return index >= 0 && static_cast<size_t>(index) < m_paths.size() && m_paths[static_cast<size_t>(index)].textOnly;
}

int GrowingTexts::waitForCount(int index, const std::atomic<bool>& stop) const
{
    std::unique_lock lock(m_mutex);
    while (static_cast<size_t>(index) >= m_paths.size() && !m_finished && !stop.load(std::memory_order_relaxed))
        m_grown.wait_for(lock, kStopCheck);
    return static_cast<int>(m_paths.size());
}
