/*
 * Holds a growing list of paths, folder by folder: one thread appends, and readers fetch paths by
 * index. Each folder keeps its prefix once, its names run together in one string with an end
 * offset per name, and the index of its first path. append waits while 8,192 or more paths lie
 * past what passed() last reported, until room opens, abandon() is called or the stop flag rises.
 * waitForCount holds readers until the index exists or finish() is called. passed() also drops
 * folders whose paths all lie before the index, after which text() gives an empty string for them.
 */
#include "extract/GrowingTexts.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {
// How often a wait looks at the stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(10);
// Paths held that the run has not passed before the walk waits for it: far more than the readers look ahead,
// so the walk's wait never holds them up, and a few hundred kilobytes at most.
constexpr int kHeldPaths = 8192;
} // namespace

void GrowingTexts::append(const QString& folder, const QStringList& names, bool textOnly, const std::atomic<bool>* stop)
{
    if (names.isEmpty())
        return;
    Folder added;
    added.folder = folder;
    added.textOnly = textOnly;
    added.ends.reserve(static_cast<size_t>(names.size()));
    qsizetype length = 0;
    for (const QString& name : names)
        length += name.size();
    // The ends are 32-bit offsets into names, so the folder's joined names must fit them.
    if (length > UINT32_MAX)
        throw std::length_error("too many files");
    added.names.reserve(length);
    for (const QString& name : names) {
        added.names.append(name);
        added.ends.push_back(static_cast<uint32_t>(added.names.size()));
    }
    {
        std::unique_lock lock(m_mutex);
        // A timed wait, because a raised stop flag notifies nobody: it is seen within 10 ms.
        while (m_count - m_passed >= kHeldPaths && !m_abandoned && !(stop && stop->load(std::memory_order_relaxed)))
            m_room.wait_for(lock, kStopCheck);
        // Indexes are int, so the new total must stay within INT32_MAX.
        if (static_cast<int64_t>(m_count) + names.size() > INT32_MAX)
            throw std::length_error("too many files");
        added.first = m_count;
        m_count += static_cast<int>(names.size());
        m_folders.push_back(std::move(added));
    }
    m_grown.notify_all();
}

void GrowingTexts::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_room.notify_all();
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
    return m_count;
}

const GrowingTexts::Folder* GrowingTexts::find(int index, qsizetype& start, qsizetype& length) const
{
    // The caller holds m_mutex. An index below the first kept folder was dropped by passed(), so
    // it finds nothing.
    if (index < 0 || index >= m_count || m_folders.empty() || index < m_folders.front().first)
        return nullptr;
    // The last folder whose first path is at or before index.
    const auto after = std::upper_bound(m_folders.begin(), m_folders.end(), index,
                                        [](int wanted, const Folder& folder) { return wanted < folder.first; });
    const Folder& folder = *std::prev(after);
    const auto at = static_cast<size_t>(index - folder.first);
    // With names "a.txt" and "bc", ends are {5, 7}; index first + 1 gives start 5 and length 2.
    start = at == 0 ? 0 : folder.ends[at - 1];
    length = folder.ends[at] - start;
    return &folder;
}

QString GrowingTexts::text(int index) const
{
    const std::lock_guard lock(m_mutex);
    qsizetype start = 0;
    qsizetype length = 0;
    const Folder* folder = find(index, start, length);
    if (!folder)
        return {};
    QString joined;
    joined.reserve(folder->folder.size() + length);
    joined.append(folder->folder);
    joined.append(QStringView(folder->names).sliced(start, length));
    return joined;
}

bool GrowingTexts::textOnly(int index) const
{
    const std::lock_guard lock(m_mutex);
    qsizetype start = 0;
    qsizetype length = 0;
    const Folder* folder = find(index, start, length);
    return folder && folder->textOnly;
}

int GrowingTexts::waitForCount(int index, const std::atomic<bool>& stop) const
{
    std::unique_lock lock(m_mutex);
    while (index >= m_count && !m_finished && !stop.load(std::memory_order_relaxed))
        m_grown.wait_for(lock, kStopCheck);
    return m_count;
}

void GrowingTexts::passed(int index) const
{
    const std::lock_guard lock(m_mutex);
    // m_passed never moves back and never goes beyond the paths there are.
    m_passed = std::max(m_passed, std::min(index, m_count));
    // A folder goes only when its last path, first + size - 1, lies before index.
    while (!m_folders.empty() && m_folders.front().first + static_cast<int>(m_folders.front().ends.size()) <= index)
        m_folders.pop_front();
    m_room.notify_all();
}
