#pragma once
// The files of the command line's inputs when a folder is among them: a thread walks the folders in the
// order given while the run searches the files found so far, so the search starts with the first folder's
// files instead of after the whole tree. The files come in the same order as a walk done first would give
// them. What the walk cannot read is told after the run, each once, with the other failures.

#include "cli/FolderFileFilter.h"
#include "cli/WalkedFiles.h"
#include "extract/GrowingTexts.h"
#include "io/PathFacts.h"

#include <atomic>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

// The files a run writes that exist before it: read as inputs, their rows would be read back as they grow, or the
// input would be replaced by the rows.
struct RunOutputFiles {
    QList<FileIdentity> standardOutput; // the standard output, when it is a regular file
    QList<FileIdentity> replaced;       // what --save and --xlsx replace at the end of the run
    bool isEmpty() const { return standardOutput.isEmpty() && replaced.isEmpty(); }
};

class WalkingFileSource {
public:
    struct Input {
        QString path;
        bool folder = false; // walked; otherwise a file taken as given
    };

    // outputs: the files the run writes; each is left out (with a failure) wherever it is found. stop ends the
    // walk early.
    WalkingFileSource(std::vector<Input> inputs, const WalkRules& rules, const FolderFileFilter& filter,
                      RunOutputFiles outputs, const std::atomic<bool>& stop);
    ~WalkingFileSource();
    WalkingFileSource(const WalkingFileSource&) = delete;
    WalkingFileSource& operator=(const WalkingFileSource&) = delete;

    const TextSource& files() const { return m_files; }
    // Waits for the first file; true when the walk found none.
    bool isEmpty() const;
    // Waits for the walk's end and gives its failures, in the order met.
    QStringList finish();
    // After finish(): whether a file that --save or --xlsx replaces was found among the inputs.
    bool replacedFileFound() const { return m_replacedFileFound; }

private:
    void walk(const std::vector<Input>& inputs, const WalkRules& rules, const FolderFileFilter& filter,
              const RunOutputFiles& outputs);

    const std::atomic<bool>& m_stop;
    GrowingTexts m_files;
    QStringList m_failures; // written by the walk's thread only until it ends, as is the next
    bool m_replacedFileFound = false;
    std::thread m_thread;
};
