#pragma once
// Reading and searching ahead of an extraction run, on worker threads: each worker takes the next file,
// reads and searches it with an engine of its own, and queues what each piece gives for the run, which
// takes them file by file in list order and appends the rows itself. The pieces are exactly those the run
// would get by searching on its own thread, as long as the paths and query texts it was given still hold;
// the run checks that for each file and starts a new look-ahead where they changed.
//
// Memory stays bounded: a few pieces, and a fixed number of bytes, are queued in all, however many or large
// the files and however slowly the run takes the rows.

#include "extract/CompiledQueries.h"
#include "extract/ExtractionEngine.h"
#include "extract/FileSearch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

class MatchLookAhead {
public:
    // paths: the files from index first on; patterns: the query texts as the engine gets them; textOnly: for
    // each path, whether a binary file there is left unsearched (none when empty); readInside: see FileReading.
    MatchLookAhead(int first, QStringList paths, QueryTexts patterns, int threads, RegexEngineFactory engineFactory,
                   MatchDetailsWanted wanted = {}, QList<bool> textOnly = {}, bool readInside = false);
    // The files from index first on of a growing source (see TextSource), taken as they are found.
    MatchLookAhead(int first, const TextSource& growing, QueryTexts patterns, int threads,
                   RegexEngineFactory engineFactory, MatchDetailsWanted wanted = {}, bool readInside = false);
    ~MatchLookAhead();
    MatchLookAhead(const MatchLookAhead&) = delete;
    MatchLookAhead& operator=(const MatchLookAhead&) = delete;

    // Whether file fileIndex is searched here with this path and these query texts.
    bool covers(int fileIndex, const QString& path, const QueryTexts& patterns) const;

    // The next piece of file fileIndex, waiting up to waitMs for it; none yet when it is not ready. Files
    // are taken in order, each up to its End; earlier files left unfinished are dropped.
    std::optional<SearchedPiece> next(int fileIndex, int waitMs);
    // Gives a used piece back: its buffers serve a later piece, which spares the allocator and the kernel
    // the work of fresh blocks for every piece.
    void recycle(SearchedPiece piece);

private:
    void work(const RegexEngineFactory& engineFactory);
    // False when the look-ahead is being stopped or the run has gone past the file.
    bool push(int slot, SearchedPiece piece);
    SearchedPiece takeSpare();
    bool batchReady() const;
    void wakeConsumerIfReady();

    void startThreads(const RegexEngineFactory& engineFactory);

    const int m_first;
    // The files by index: the paths given, or the growing source; a slot's file is m_files at m_offset + slot.
    const std::unique_ptr<const TextSource> m_given;
    const TextSource& m_files;
    const int m_offset;
    const QueryTexts m_patterns;
    const MatchDetailsWanted m_wanted;
    const bool m_readInside;
    const int m_threadCount;
    std::atomic<int> m_nextSlot{0};
    std::atomic<bool> m_cancel{false};

    std::mutex m_mutex;
    std::condition_variable m_itemReady; // for the run
    std::condition_variable m_roomFreed; // for the workers
    bool m_consumerWaiting = false;
    std::vector<int> m_waitingSlots; // the file (slot) of each producer waiting for room
    int m_producersIdle = 0;         // producers that have no file left to search
    // By slot (file index - first), only for the files being searched ahead: a queue for every file of a long
    // list would hold memory for each.
    std::map<int, std::deque<SearchedPiece>> m_queues;
    int m_queued = 0;            // pieces in all queues
    qsizetype m_queuedBytes = 0; // the memory they hold
    int m_consuming = 0;         // the slot the run is taking
    bool m_stop = false;
    std::vector<SearchedPiece> m_spare;
    qsizetype m_spareBytes = 0;

    std::vector<std::thread> m_threads;
};
