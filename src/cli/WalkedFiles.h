#pragma once
// The files a folder given to "quarrow extract" stands for. The folder is walked as the window walks it, but
// as a command-line searcher is expected to: hidden files and hidden folders are left out unless asked for,
// and with ignore files on, so is what .ignore, .gitignore and .git/info/exclude ignore (ripgrep's rules:
// a .ignore pattern outranks a .gitignore one, git's files count only inside a repository, and the ignore
// files of the folders above the one given count too).

#include "cli/FolderFileFilter.h"
#include "filelist/FolderWalk.h"
#include "kernel/ErrorReport.h"
#include "kernel/Yield.h"

#include <functional>
#include <QString>
#include <QStringList>

struct WalkRules {
    bool hidden = false;      // --hidden: names starting with "." are walked and searched too
    bool ignoreFiles = false; // --ignore-files
};

// Each file's path is the folder as given, "/", then its path below it. The folders that could not be read
// go to unreadable, when given.
QStringList walkedFiles(const QString& folder, const WalkRules& rules, const FolderFileFilter& filter,
                        ErrorReport& errors, QList<UnreadableFolder>* unreadable = nullptr);

// walkedFiles() folder by folder, as the walk reaches each: take gets the folder's path (the folder as given,
// "/", its path below it) and the names of its files kept, in order; yield runs as the walk goes.
void walkFolderFiles(const QString& folder, const WalkRules& rules, const FolderFileFilter& filter, ErrorReport& errors,
                     QList<UnreadableFolder>* unreadable,
                     const std::function<void(const QString& folder, const QStringList& names)>& take,
                     const YieldFunction& yield = {});
