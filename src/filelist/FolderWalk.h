#pragma once
// The recursive folder walk behind "Add All Files In Folder", a dropped folder and a folder given to the
// command line. It grows a folder list breadth-first by every reachable sub-folder, yielding to the window
// as it goes, and reports unexpected failures with the common error report under its own location.
// Collaborators: DirectoryLister (what a folder holds), PathFacts (folder, link to a folder, identity).

#include "io/DirectoryLister.h"
#include "io/PathFacts.h"
#include "kernel/ErrorReport.h"
#include "kernel/Yield.h"

#include <functional>
#include <QSet>
#include <QStringList>

class Steps;

// A folder the walk found but could not read: its files and sub-folders are missing from the walk.
struct UnreadableFolder {
    QString path;   // as the walk reached it, without a closing "/"
    QString reason; // the system's words ("Permission denied")
};

class FolderWalk {
public:
    FolderWalk(ErrorReport& errors, YieldFunction yield, const DirectoryLister& lister = systemDirectoryLister());
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Every entry ends in "/". Gives each folder of the walk to visit, breadth-first: the given folders, then
    // their children (those of the first folder first, each folder's in listing order), then the
    // grandchildren, and so on; a folder is given once its sub-folders are listed, so its files may be taken
    // while the walk goes on. A folder whose sub-folders cannot be listed for want of access, or because it
    // is gone, is not given. A link to a folder found by the walk, or a folder this walk has entered already
    // (under any path), is neither entered nor given; a given folder is given even then, only its sub-folders are
    // not listed. A given folder that is a link to a folder is entered, as the folder the user named.
    // Every name the system allows is entered; paths of this platform's path limit (PATH_MAX) or longer are
    // not. A folder that cannot be read (refused, failing part-way, or found with a path that long) is
    // remembered in unreadableFolders().
    void walk(const QStringList& folders, const std::function<void(const QString& folder)>& visit);
    // walk() that also gives each folder's files (the entries that are not folders) and their kinds, from the
    // one listing that found its sub-folders; a given folder that is not entered gives those it lists.
    using FilesVisit = std::function<void(const QString& folder, const FolderListing& files, const EntryKinds& kinds)>;
    void walkWithFiles(const QStringList& folders, const FilesVisit& visit);
    // walk() that replaces folders by every folder it gives.
    void collectSubfolders(QStringList& folders);
    // Whether a sub-folder found (its path ends in "/") is entered; every one is when none is set. The folders
    // given are entered whatever it says.
    void setFolderFilter(std::function<bool(const QString& folder)> enters) { m_enters = std::move(enters); }
    // The folders of the last walk that could not be read, in the walk's order.
    const QList<UnreadableFolder>& unreadableFolders() const { return m_unreadable; }

private:
    void walkFolders(const QStringList& folders, const FilesVisit& visit, bool withFiles);
    bool attributeTestPasses(const QString& folder, bool given);

    ErrorReport& m_errors;
    YieldFunction m_yield;
    const DirectoryLister& m_lister;
    std::function<bool(const QString& folder)> m_enters;
    // For one walk: the folders entered, so that no folder is walked twice (a bind mount of an ancestor, a
    // folder given twice).
    QSet<FileIdentity> m_entered;
    QList<UnreadableFolder> m_unreadable;
};
