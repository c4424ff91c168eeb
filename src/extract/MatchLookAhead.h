#pragma once
// Reading and matching ahead of an extraction run, on worker threads: each worker takes the next file,
// reads its chunks and runs every query over them with an engine of its own, and queues the outcome for
// the run, which takes them file by file in list order and appends the rows itself. The run's results are
// thus the same as without look-ahead, provided the file list, the query list and the options do not
// change during the run: for the command line, never for the window.
//
// Memory stays bounded: a few chunks are queued in all, however many or large the files.

#include "extract/QueryMatcher.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

struct LookAheadItem {
    enum class Kind { Chunk, Report, End };
    Kind kind = Kind::End;
    // Chunk: the text and, per query in list order, its matches or the description of its failure.
    QString chunk;
    std::vector<std::vector<MatchSpan>> matches;
    QStringList failures;
    // Report: an error report of the reader, to be made when the run reaches this point.
    QString description;
    QString location;
    int line = 0;
};

class MatchLookAhead {
public:
    // patterns are the query texts as the engine gets them (trimmed).
    MatchLookAhead(QStringList paths, QStringList patterns, int threads, RegexEngineFactory engineFactory);
    ~MatchLookAhead();
    MatchLookAhead(const MatchLookAhead&) = delete;
    MatchLookAhead& operator=(const MatchLookAhead&) = delete;

    // The next item of file fileIndex, waiting for it. Files are taken in order, each up to its End.
    LookAheadItem next(int fileIndex);
    // Gives a used item back: its buffers serve a later chunk, which spares the allocator and the kernel
    // the work of a fresh 128 KB block per chunk.
    void recycle(LookAheadItem item);

private:
    void work(const RegexEngineFactory& engineFactory);
    void produce(int fileIndex, QueryMatcher& matcher);
    // False when the look-ahead is being stopped.
    bool push(int fileIndex, LookAheadItem item);
    LookAheadItem takeSpare();

    const QStringList m_paths;
    const QStringList m_patterns;
    std::atomic<int> m_nextFile{0};

    std::mutex m_mutex;
    std::condition_variable m_itemReady; // for the run
    std::condition_variable m_roomFreed; // for the workers
    bool m_consumerWaiting = false;
    int m_producersWaiting = 0;
    std::vector<std::deque<LookAheadItem>> m_queues; // by file
    int m_queued = 0;                                // items in all queues
    int m_consuming = 0;                             // the file the run is taking
    bool m_stop = false;
    std::vector<LookAheadItem> m_spare;

    std::vector<std::thread> m_threads;
};
