#pragma once
// File paths that grow during a run: the files a folder walk finds while the first ones are already searched.
// One thread appends and then finishes; the run and its look-ahead read, each waiting for the next path until
// the walk is done. A path is kept as its folder, held once for all its files, and its name.

#include "extract/ExtractionEngine.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <QString>
#include <QStringList>
#include <vector>

class GrowingTexts final : public TextSource {
public:
    // Adds folder + name for each name, in order; folder is empty for paths given whole. textOnly: whether
    // each is searched only when it is text.
    void append(const QString& folder, const QStringList& names, bool textOnly);
    // No more paths will come: those waiting are told.
    void finish();

    int count() const override;
    QString text(int index) const override;
    bool textOnly(int index) const override;
    bool growing() const override { return true; }
    int waitForCount(int index, const std::atomic<bool>& stop) const override;

private:
    struct Path {
        uint32_t folder; // in m_folders
        uint32_t start;  // of the name in m_names
        uint32_t length : 31;
        uint32_t textOnly : 1;
    };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    QStringList m_folders;
    QString m_names;
    std::vector<Path> m_paths;
    bool m_finished = false;
};
