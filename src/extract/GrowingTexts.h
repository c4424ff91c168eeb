#pragma once
// File paths that grow during a run: the files a folder walk finds while the first ones are already searched.
// One thread appends and then finishes; the run and its look-ahead read, each waiting for the next path until
// the walk is done. Paths are kept folder by folder, the folder once for all its files; a folder's paths go
// once the run has passed them, and the walk waits while it is far ahead, so the memory follows the files
// between the search and the walk, not every file found.

#include "extract/ExtractionEngine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <QString>
#include <QStringList>
#include <vector>

class GrowingTexts final : public TextSource {
public:
    // Adds folder + name for each name, in order; folder is empty for paths given whole. textOnly: whether
    // each is searched only when it is text. Waits first while many paths the run has not passed are held (the
    // walk is far enough ahead), until the run passes some, stop is raised or the source is abandoned.
    void append(const QString& folder, const QStringList& names, bool textOnly,
                const std::atomic<bool>* stop = nullptr);
    // No more paths will come: those waiting are told.
    void finish();
    // No more paths will be read: appending never waits from now on.
    void abandon();

    int count() const override;
    // Empty for a path the run has passed.
    QString text(int index) const override;
    bool textOnly(int index) const override;
    bool growing() const override { return true; }
    int waitForCount(int index, const std::atomic<bool>& stop) const override;
    void passed(int index) const override;

private:
    // The paths of one append: folder + each name.
    struct Folder {
        int first = 0; // the index of its first path
        QString folder;
        QString names;              // one after the other
        std::vector<uint32_t> ends; // of each name in names
        bool textOnly = false;
    };
    // The folder holding index (which must be held), and the name's place in it.
    const Folder* find(int index, qsizetype& start, qsizetype& length) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    mutable std::condition_variable m_room; // for the appending thread
    mutable int m_passed = 0;
    mutable std::deque<Folder> m_folders; // those not passed yet
    int m_count = 0;
    bool m_finished = false;
    bool m_abandoned = false;
};
