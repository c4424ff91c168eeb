#pragma once
// Fixtures of the folder tests: small trees made in a temporary folder and a listing that refuses chosen
// folders.

#include "io/DirectoryLister.h"
#include "lists/IndexedRowList.h"
#include "support/ListRows.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

// Makes each entry under root: a name ending in "/" is a folder, any other a file holding "x".
inline bool makeTree(const QString& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    return true;
}

// Prefixes each relative entry with root + "/".
inline QStringList under(const QString& root, const QStringList& relative)
{
    QStringList result;
    for (const QString& entry : relative)
        result << root + QLatin1Char('/') + entry;
    return result;
}

// The system's listing, except for the folders told to fail: they give the names of `partial` (if any) and
// the failure.
class RefusingLister final : public DirectoryLister {
public:
    struct Refusal {
        ListingFailure failure = ListingFailure::AccessDenied;
        QStringList partial;
    };
    FolderListing subFolders(const QString& folder) const override
    {
        if (const auto refusal = refused.constFind(folder); refusal != refused.cend())
            return {refusal->partial, refusal->failure};
        return systemDirectoryLister().subFolders(folder);
    }
    FolderListing files(const QString& folder) const override
    {
        if (const auto refusal = refused.constFind(folder); refusal != refused.cend())
            return {{}, refusal->failure};
        return systemDirectoryLister().files(folder);
    }
    QHash<QString, Refusal> refused; // by folder path ending in "/"
};
