#pragma once
// The files of the command line's inputs when a folder is among them: a thread walks the folders in the
// order given while the run searches the files found so far, so the search starts with the first folder's
// files instead of after the whole tree. The files come in the same order as a walk done first would give
// them. What the walk cannot read is told after the run, each once, with the other failures.

#include "cli/FolderFileFilter.h"
#include "cli/WalkedFiles.h"
#include "extract/GrowingTexts.h"

#include <atomic>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

class WalkingFileSource {
public:
    struct Input {
        QString path;
        bool folder = false; // walked; otherwise a file taken as given
    };

    // outFd: a file there is left out (with a failure) wherever it is found, as it would be read back. stop
    // ends the walk early.
    WalkingFileSource(std::vector<Input> inputs, const WalkRules& rules, const FolderFileFilter& filter, int outFd,
                      const std::atomic<bool>& stop);
    ~WalkingFileSource();
    WalkingFileSource(const WalkingFileSource&) = delete;
    WalkingFileSource& operator=(const WalkingFileSource&) = delete;

    const TextSource& files() const { return m_files; }
    // Waits for the first file; true when the walk found none.
    bool isEmpty() const;
    // Waits for the walk's end and gives its failures, in the order met.
    QStringList finish();

private:
    void walk(const std::vector<Input>& inputs, const WalkRules& rules, const FolderFileFilter& filter, int outFd);

    const std::atomic<bool>& m_stop;
    GrowingTexts m_files;
    QStringList m_failures; // written by the walk's thread only until it ends
    std::thread m_thread;
};
