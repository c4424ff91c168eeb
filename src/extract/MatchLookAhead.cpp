#include "extract/MatchLookAhead.h"

#include "io/FolderHandles.h"
#include "kernel/PlatformError.h"
#include <algorithm>
#include <chrono>

namespace {
// Pieces queued in all before the readers of later files wait. A walked tree of small files gives a piece or
// two per file: readers that stop every few files, and a run woken every few, cost more in hand-overs between
// threads than the search (16 here made 64,000 futex calls on 100,000 files, 64 makes 14,000).
constexpr int kMaxQueued = 64;
// Memory the queued pieces may hold in all. The file the run is taking may fill all of it, later files only
// half, so they can never starve it; and it always gets one piece, so the run gets on whatever the pieces
// weigh. A run whose rows go out slowly (a pipe whose reader waits) thus holds no more than this, however
// large the file and however many rows it gives.
constexpr qsizetype kMaxQueuedBytes = 2 * 1024 * 1024;
// Pieces of a file whose rows go to the run as one: a hand-over between threads costs the kernel more than
// searching a small piece does, and the window still shows a large file's progress in steps of about half a
// million characters.
constexpr int kPiecesTogether = 8;
// The run, once it has waited for its file, sleeps on until this many pieces are queued (or the readers can
// go no further, or its wait ends): a wake-up costs the kernel more than a small file's search, and a run
// woken for every file of a thousand spends more processor time switching threads than matching.
constexpr int kWakeQueued = kMaxQueued / 2;
// Memory the spare pieces kept for reuse may hold.
constexpr qsizetype kMaxSpareBytes = 1024 * 1024;

// The memory a piece holds: its buffers as allocated, which a reused piece keeps.
qsizetype heldBytes(const SearchedPiece& piece)
{
    return static_cast<qsizetype>(sizeof(QChar)) *
               (piece.texts.capacity() + piece.failure.description.capacity() + piece.failure.file.capacity() +
                piece.failure.query.capacity() + piece.name.capacity()) +
           static_cast<qsizetype>(sizeof(SearchedPiece::Entry) * piece.entries.capacity() +
                                  sizeof(SearchedPiece::Detail) * piece.details.capacity() +
                                  sizeof(SearchedPiece::GroupSlot) * piece.groups.capacity());
}
} // namespace

MatchLookAhead::MatchLookAhead(int first, QStringList paths, QueryTexts patterns, int threads,
                               RegexEngineFactory engineFactory, MatchDetailsWanted wanted, QList<bool> textOnly,
                               bool readInside)
    : m_first(first)
    , m_given(std::make_unique<FixedTexts>(std::move(paths), std::move(textOnly)))
    , m_files(*m_given)
    , m_offset(0)
    , m_patterns(std::move(patterns))
    , m_wanted(wanted)
    , m_readInside(readInside)
    , m_threadCount(std::max(1, std::min<int>(threads, m_files.count())))
{
    startThreads(engineFactory);
}

MatchLookAhead::MatchLookAhead(int first, const TextSource& growing, QueryTexts patterns, int threads,
                               RegexEngineFactory engineFactory, MatchDetailsWanted wanted, bool readInside)
    : m_first(first)
    , m_files(growing)
    , m_offset(first)
    , m_patterns(std::move(patterns))
    , m_wanted(wanted)
    , m_readInside(readInside)
    , m_threadCount(std::max(1, threads))
{
    startThreads(engineFactory);
}

void MatchLookAhead::startThreads(const RegexEngineFactory& engineFactory)
{
    for (int i = 0; i < m_threadCount; ++i)
        m_threads.emplace_back([this, engineFactory] { work(engineFactory); });
}

MatchLookAhead::~MatchLookAhead()
{
    m_cancel = true;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_roomFreed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool MatchLookAhead::covers(int fileIndex, const QString& path, const QueryTexts& patterns) const
{
    const int slot = fileIndex - m_first;
    return slot >= 0 && m_offset + slot < m_files.count() && m_files.text(m_offset + slot) == path &&
           m_patterns == patterns;
}

// Threads are woken only when one waits for what changed, and then only once there is a batch of work for
// it: a wake-up per piece would cost more processor time in the kernel than the hand-over itself.
std::optional<SearchedPiece> MatchLookAhead::next(int fileIndex, int waitMs)
{
    const int slot = fileIndex - m_first;
    if (slot < 0 || m_offset + slot >= m_files.count())
        return SearchedPiece{};
    std::unique_lock lock(m_mutex);
    if (m_consuming != slot) {
        // The files before are done with (or skipped): their producers stop, and what they queued goes.
        const auto past = m_queues.lower_bound(slot);
        for (auto earlier = m_queues.begin(); earlier != past; ++earlier) {
            m_queued -= static_cast<int>(earlier->second.size());
            for (const SearchedPiece& dropped : earlier->second)
                m_queuedBytes -= heldBytes(dropped);
        }
        m_queues.erase(m_queues.begin(), past);
        m_consuming = slot;
        // A producer of this file or of one before may go on (or give up) now.
        if (std::any_of(m_waitingSlots.begin(), m_waitingSlots.end(), [&](int waiting) { return waiting <= slot; }))
            m_roomFreed.notify_all();
    }
    auto& queue = m_queues[slot];
    if (queue.empty()) {
        m_consumerWaiting = true;
        m_itemReady.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !queue.empty() && batchReady(); });
        m_consumerWaiting = false;
        if (queue.empty())
            return std::nullopt;
    }
    SearchedPiece piece = std::move(queue.front());
    queue.pop_front();
    --m_queued;
    m_queuedBytes -= heldBytes(piece);
    // Producers held back by a full queue go on once it is half empty, so each wakes for a batch of pieces
    // rather than for every one; one held back for its own file's room goes on as soon as that may fit.
    if (!m_waitingSlots.empty() &&
        (m_queued <= kMaxQueued / 2 || m_queuedBytes <= kMaxQueuedBytes / 4 || queue.empty()))
        m_roomFreed.notify_all();
    return piece;
}

// Whether the run, waiting for its file with something queued for it, should be woken now.
bool MatchLookAhead::batchReady() const
{
    return m_queued >= kWakeQueued || m_queuedBytes >= kMaxQueuedBytes / 4 ||
           m_producersIdle + static_cast<int>(m_waitingSlots.size()) >= m_threadCount;
}

void MatchLookAhead::wakeConsumerIfReady()
{
    if (!m_consumerWaiting)
        return;
    const auto queue = m_queues.find(m_consuming);
    if (queue != m_queues.end() && !queue->second.empty() && batchReady())
        m_itemReady.notify_one();
}

bool MatchLookAhead::push(int slot, SearchedPiece piece)
{
    const qsizetype bytes = heldBytes(piece);
    std::unique_lock lock(m_mutex);
    const auto mayPush = [&] {
        if (m_stop || slot < m_consuming)
            return true;
        if (slot == m_consuming)
            return m_queues[slot].empty() || m_queuedBytes + bytes <= kMaxQueuedBytes;
        return m_queued < kMaxQueued && m_queuedBytes + bytes <= kMaxQueuedBytes / 2;
    };
    if (!mayPush()) {
        m_waitingSlots.push_back(slot);
        wakeConsumerIfReady(); // every producer may now be waiting for the run
        m_roomFreed.wait(lock, mayPush);
        m_waitingSlots.erase(std::find(m_waitingSlots.begin(), m_waitingSlots.end(), slot));
    }
    if (m_stop || slot < m_consuming)
        return false;
    m_queues[slot].push_back(std::move(piece));
    ++m_queued;
    m_queuedBytes += bytes;
    wakeConsumerIfReady();
    return true;
}

void MatchLookAhead::recycle(SearchedPiece piece)
{
    if (piece.kind != SearchedPiece::Kind::Piece)
        return;
    const qsizetype bytes = heldBytes(piece);
    std::lock_guard lock(m_mutex);
    if (m_spare.size() < static_cast<size_t>(kMaxQueued + m_threadCount) && m_spareBytes + bytes <= kMaxSpareBytes) {
        m_spareBytes += bytes;
        m_spare.push_back(std::move(piece));
    }
}

SearchedPiece MatchLookAhead::takeSpare()
{
    std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return {};
    SearchedPiece piece = std::move(m_spare.back());
    m_spare.pop_back();
    m_spareBytes -= heldBytes(piece);
    return piece;
}

void MatchLookAhead::work(const RegexEngineFactory& engineFactory)
{
    std::unique_ptr<CompiledQueries> queries;
    std::vector<RegexMatcher*> matchers;
    FileSearchBuffers buffers;
    // Files come folder by folder: each opens by name within its folder.
    const FolderHandles folders;
    for (;;) {
        const int slot = m_nextSlot.fetch_add(1);
        const int index = m_offset + slot;
        if (m_cancel || index >= m_files.waitForCount(index, m_cancel)) {
            std::lock_guard lock(m_mutex);
            ++m_producersIdle;
            wakeConsumerIfReady();
            return;
        }
        QString path;
        try {
            if (!queries) {
                queries = std::make_unique<CompiledQueries>(engineFactory());
                matchers = queries->matchersFor(m_patterns);
            }
            path = m_files.text(index);
            searchFile(
                path, matchers, &m_cancel, [&](SearchedPiece&& piece) { return push(slot, std::move(piece)); },
                [this] { return takeSpare(); }, buffers, m_wanted, kPiecesTogether,
                FileReading{m_files.textOnly(index), m_readInside});
        } catch (const std::exception& error) {
            SearchedPiece report;
            report.kind = SearchedPiece::Kind::Report;
            report.failure = {SearchStep::TakePiece, describeException(error), path, {}};
            if (!push(slot, std::move(report)) || !push(slot, SearchedPiece{}))
                continue;
        }
    }
}
