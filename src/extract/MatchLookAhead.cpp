#include "extract/MatchLookAhead.h"

#include "app/ErrorReport.h"
#include "app/Steps.h"
#include "extract/FileChunks.h"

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
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

LookAheadItem MatchLookAhead::next(int fileIndex)
{
    if (fileIndex < 0 || fileIndex >= m_paths.size())
        return {};
    std::unique_lock lock(m_mutex);
    if (m_consuming != fileIndex) {
        m_consuming = fileIndex;
        m_changed.notify_all(); // its producer may be waiting for room
    }
    auto& queue = m_queues[static_cast<size_t>(fileIndex)];
    m_changed.wait(lock, [&] { return !queue.empty(); });
    LookAheadItem item = std::move(queue.front());
    queue.pop_front();
    --m_queued;
    lock.unlock();
    m_changed.notify_all();
    return item;
}

bool MatchLookAhead::push(int fileIndex, LookAheadItem item)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stop || m_queued < kMaxQueued || fileIndex == m_consuming; });
    if (m_stop)
        return false;
    m_queues[static_cast<size_t>(fileIndex)].push_back(std::move(item));
    ++m_queued;
    lock.unlock();
    m_changed.notify_all();
    return true;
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
    QString chunk;
    while (!stopped && reader.next(chunk)) {
        LookAheadItem item;
        item.kind = LookAheadItem::Kind::Chunk;
        item.matches.resize(static_cast<size_t>(m_patterns.size()));
        item.failures.reserve(m_patterns.size());
        for (qsizetype k = 0; k < m_patterns.size(); ++k)
            item.failures.append(matcher.find(chunk, m_patterns[k], item.matches[static_cast<size_t>(k)]));
        item.chunk = std::move(chunk);
        chunk = QString();
        stopped = !push(fileIndex, std::move(item));
    }
}
