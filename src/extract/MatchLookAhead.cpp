#include "extract/MatchLookAhead.h"

#include "extract/FileChunks.h"
#include "kernel/ErrorReport.h"
#include "kernel/Steps.h"

namespace {
// Items queued in all before producers wait; the file the run is taking is never held back, so the run
// always gets on.
constexpr int kMaxQueued = 16;

// Keeps the reader's reports of one file as items of its queue.
class QueueingErrorReport final : public ErrorReport {
public:
    explicit QueueingErrorReport(std::function<void(LookAheadItem)> push)
        : m_push(std::move(push))
    {
    }
    void report(const QString& description, const QString& location, int line) override
    {
        LookAheadItem item;
        item.kind = LookAheadItem::Kind::Report;
        item.description = description;
        item.location = location;
        item.line = line;
        m_push(std::move(item));
    }

private:
    std::function<void(LookAheadItem)> m_push;
};
} // namespace

MatchLookAhead::MatchLookAhead(QStringList paths, QStringList patterns, int threads, RegexEngineFactory engineFactory)
    : m_paths(std::move(paths))
    , m_patterns(std::move(patterns))
    , m_queues(static_cast<size_t>(m_paths.size()))
{
    const int count = std::max(1, std::min<int>(threads, static_cast<int>(m_paths.size())));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, engineFactory] { work(engineFactory); });
}

MatchLookAhead::~MatchLookAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_roomFreed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

// Threads are woken only when one waits for what changed: a wake-up per chunk would cost more processor
// time in the kernel than the hand-over itself.
LookAheadItem MatchLookAhead::next(int fileIndex)
{
    if (fileIndex < 0 || fileIndex >= m_paths.size())
        return {};
    std::unique_lock lock(m_mutex);
    bool roomFreed = false;
    if (m_consuming != fileIndex) {
        m_consuming = fileIndex;
        roomFreed = true; // its producer may be waiting for room
    }
    auto& queue = m_queues[static_cast<size_t>(fileIndex)];
    if (queue.empty()) {
        if (roomFreed && m_producersWaiting > 0)
            m_roomFreed.notify_all();
        roomFreed = false;
        m_consumerWaiting = true;
        m_itemReady.wait(lock, [&] { return !queue.empty(); });
        m_consumerWaiting = false;
    }
    LookAheadItem item = std::move(queue.front());
    queue.pop_front();
    --m_queued;
    if (m_producersWaiting > 0)
        m_roomFreed.notify_all();
    return item;
}

bool MatchLookAhead::push(int fileIndex, LookAheadItem item)
{
    std::unique_lock lock(m_mutex);
    const auto mayPush = [&] { return m_stop || m_queued < kMaxQueued || fileIndex == m_consuming; };
    if (!mayPush()) {
        ++m_producersWaiting;
        m_roomFreed.wait(lock, mayPush);
        --m_producersWaiting;
    }
    if (m_stop)
        return false;
    m_queues[static_cast<size_t>(fileIndex)].push_back(std::move(item));
    ++m_queued;
    if (m_consumerWaiting && fileIndex == m_consuming)
        m_itemReady.notify_one();
    return true;
}

void MatchLookAhead::recycle(LookAheadItem item)
{
    if (item.kind != LookAheadItem::Kind::Chunk)
        return;
    std::lock_guard lock(m_mutex);
    if (m_spare.size() < static_cast<size_t>(kMaxQueued) + m_threads.size())
        m_spare.push_back(std::move(item));
}

LookAheadItem MatchLookAhead::takeSpare()
{
    std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return {};
    LookAheadItem item = std::move(m_spare.back());
    m_spare.pop_back();
    return item;
}

void MatchLookAhead::work(const RegexEngineFactory& engineFactory)
{
    std::unique_ptr<QueryMatcher> matcher;
    for (;;) {
        const int fileIndex = m_nextFile.fetch_add(1);
        if (fileIndex >= m_paths.size())
            return;
        if (!matcher) {
            try {
                matcher = std::make_unique<QueryMatcher>(engineFactory());
            } catch (const std::exception&) {
                matcher = std::make_unique<QueryMatcher>(nullptr); // every query then fails as without engine
            }
        }
        try {
            produce(fileIndex, *matcher);
        } catch (const std::exception& error) {
            LookAheadItem report;
            report.kind = LookAheadItem::Kind::Report;
            report.description = describeException(error);
            report.location = locationText(QStringLiteral("Form1.PushButton8_Click"));
            report.line = 124;
            if (!push(fileIndex, std::move(report)))
                return;
        }
        if (!push(fileIndex, LookAheadItem{}))
            return;
    }
}

void MatchLookAhead::produce(int fileIndex, QueryMatcher& matcher)
{
    bool stopped = false;
    QueueingErrorReport errors([&](LookAheadItem item) { stopped = stopped || !push(fileIndex, std::move(item)); });
    FileChunks reader(m_paths[fileIndex], errors);
    while (!stopped) {
        // The reader fills its own buffer and takes the one given for the chunk after.
        LookAheadItem item = takeSpare();
        QString chunk = std::move(item.chunk);
        if (!reader.next(chunk))
            break;
        item.kind = LookAheadItem::Kind::Chunk;
        item.matches.resize(static_cast<size_t>(m_patterns.size()));
        item.failures.clear();
        for (qsizetype k = 0; k < m_patterns.size(); ++k)
            item.failures.append(matcher.find(chunk, m_patterns[k], item.matches[static_cast<size_t>(k)]));
        item.chunk = std::move(chunk);
        stopped = !push(fileIndex, std::move(item));
    }
}
