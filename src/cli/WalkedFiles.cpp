/*
 * Lists the files under a folder by running FolderWalk over it and filtering each folder's names.
 * A name is left out when it is hidden (without --hidden), when the optional IgnoreTree ignores
 * it, or when the FolderFileFilter rejects it; folders are pruned by the same hidden and ignore
 * test. IgnoreTree builds the rules of each folder once, from its parent's rules plus the folder's
 * own files. The root's rules start from every folder between "/" and the root.
 */
#include "cli/WalkedFiles.h"

#include "cli/IgnoreFile.h"
#include "filelist/FilesUnderFolder.h"
#include "filelist/FolderFiles.h"
#include "filelist/FolderWalk.h"
#include "io/PathFacts.h"
#include "text/FileNameBytes.h"

#include <memory>
#include <QDir>
#include <QHash>
#include <unistd.h>

namespace {
bool exists(const QString& path)
{
    // F_OK asks only whether the path exists, so a .git that is a file counts as well as a folder.
    return ::access(encodeFileName(path).constData(), F_OK) == 0;
}

QString joined(const QString& folder, const QString& name)
{
    // Keeps the slash from doubling when the folder is the file system's root.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The ignore files that apply in each folder of one walk, read once per folder.
class IgnoreTree {
public:
    explicit IgnoreTree(const QString& root);
    // path is below the walk's root, without a final "/".
    bool ignores(const QString& relativePath, bool isFolder);

private:
    using Files = QList<std::shared_ptr<const IgnoreFile>>;
    // Each list holds files outermost first, so ignores() reads it from the end to reach the
    // innermost file first.
    struct Rules {
        Files ignores; // .ignore, from the outermost folder in
        Files gitignores;
        Files excludes; // .git/info/exclude of the repository
        bool inRepository = false;
    };
    const Rules& rulesOf(const QString& relativeFolder);
    static void add(Files& files, const QString& base, const QString& path);
    // The folder's own files added to rules.
    static void addFolder(Rules& rules, const QString& folder);

    QString m_absoluteRoot;
    QHash<QString, Rules> m_rules;
};

// Example: root "/home/u/p" gives the chain "/", "/home", "/home/u", "/home/u/p"; "/home" has its
// slash at index 0 and so yields "/". The result is stored under the empty path, the key of the
// root itself.
IgnoreTree::IgnoreTree(const QString& root)
    : m_absoluteRoot(QDir::cleanPath(QDir(root).absolutePath()))
{
    // The folders from the file system's root down to the walk's: their ignore files count as well.
    QStringList chain{m_absoluteRoot};
    while (chain.first() != QLatin1String("/")) {
        const qsizetype slash = chain.first().lastIndexOf(QLatin1Char('/'));
        chain.prepend(slash <= 0 ? QStringLiteral("/") : chain.first().left(slash));
    }
    Rules rules;
    for (const QString& folder : std::as_const(chain))
        addFolder(rules, folder);
    m_rules.insert(QString(), rules);
}

void IgnoreTree::add(Files& files, const QString& base, const QString& path)
{
    // Missing files and files without patterns are never stored, so ignores() does not visit them.
    if (!exists(path))
        return;
    auto file = std::make_shared<const IgnoreFile>(IgnoreFile::read(base, path));
    if (!file->isEmpty())
        files.append(std::move(file));
}

void IgnoreTree::addFolder(Rules& rules, const QString& folder)
{
    add(rules.ignores, folder, joined(folder, QStringLiteral(".ignore")));
    // A repository inside another one has its own rules: the outer one's git files stop at it.
    if (exists(joined(folder, QStringLiteral(".git")))) {
        // This drops the outer repository's git files, while the .ignore files gathered so far
        // stay in force.
        rules.inRepository = true;
        rules.gitignores.clear();
        rules.excludes.clear();
        add(rules.excludes, folder, joined(folder, QStringLiteral(".git/info/exclude")));
    }
    // This runs after the .git test, so a repository's top folder counts its own .gitignore; above
    // every .git, .gitignore files are not read.
    if (rules.inRepository)
        add(rules.gitignores, folder, joined(folder, QStringLiteral(".gitignore")));
}

const IgnoreTree::Rules& IgnoreTree::rulesOf(const QString& relativeFolder)
{
    // Example: "a/b" copies the rules of "a", which come from "" (set by the constructor), and
    // then adds the files of "a/b".
    if (const auto known = m_rules.constFind(relativeFolder); known != m_rules.cend())
        return *known;
    const qsizetype slash = relativeFolder.lastIndexOf(QLatin1Char('/'));
    Rules rules = rulesOf(slash < 0 ? QString() : relativeFolder.left(slash));
    addFolder(rules, joined(m_absoluteRoot, relativeFolder));
    return *m_rules.insert(relativeFolder, rules);
}

bool IgnoreTree::ignores(const QString& relativePath, bool isFolder)
{
    // A path is judged by the rules of the folder holding it, so folder "a/b" is judged by the
    // rules of "a".
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    const Rules& rules = rulesOf(slash < 0 ? QString() : relativePath.left(slash));
    const QString path = joined(m_absoluteRoot, relativePath);
    // The innermost file with a pattern that matches decides, a .ignore before any git file.
    for (const Files* files : {&rules.ignores, &rules.gitignores, &rules.excludes}) {
        for (qsizetype i = files->size() - 1; i >= 0; --i) {
            const IgnoreFile& file = *files->at(i);
            // Patterns match relative to their own file's folder: base "/home/u" and path
            // "/home/u/p/x" give "p/x".
            const QString base = file.base().endsWith(QLatin1Char('/')) ? file.base() : file.base() + QLatin1Char('/');
            const IgnoreFile::Verdict verdict = file.match(path.sliced(base.size()), isFolder);
            if (verdict != IgnoreFile::Verdict::None)
                return verdict == IgnoreFile::Verdict::Ignore;
        }
    }
    return false;
}
} // namespace

void walkFolderFiles(const QString& folder, const WalkRules& rules, const FolderFileFilter& filter, ErrorReport& errors,
                     QList<UnreadableFolder>* unreadable,
                     const std::function<void(const QString& folder, const QStringList& names)>& take,
                     const YieldFunction& yield)
{
    // Trailing slashes are stripped but "/" stays itself, giving prefix "src/" for "src//" and "/"
    // for "/".
    QString root = folder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    std::unique_ptr<IgnoreTree> ignoreTree;
    if (rules.ignoreFiles)
        ignoreTree = std::make_unique<IgnoreTree>(root);
    const auto leftOut = [&](const QString& relativePath, bool isFolder) {
        return (!rules.hidden && isHiddenName(relativePath)) ||
               (ignoreTree && ignoreTree->ignores(relativePath, isFolder));
    };

    FolderWalk walk(errors, yield);
    // The walk gives folder paths that end in "/"; removing the prefix and that slash gives the
    // relative form IgnoreTree expects.
    walk.setFolderFilter([&](const QString& path) { return !leftOut(path.sliced(prefix.size()).chopped(1), true); });
    QStringList kept;
    const QString everyFile = extensionPattern(QStringLiteral("*"));
    walk.walkWithFiles({prefix}, [&](const QString& walked, const FolderListing& files, const EntryKinds& kinds) {
        const QString relativeFolder = walked.sliced(prefix.size());
        // kept is reused for every folder; take receives it by reference and must copy any names
        // it wants to keep.
        kept.clear();
        // Names starting with "~" are searched, as by other search tools; only the window leaves them out.
        for (const QString& name : matchingFiles(walked, files, kinds, everyFile)) {
            const QString relativePath = relativeFolder + name;
            if (!leftOut(relativePath, false) && filter.keeps(relativePath))
                kept.append(name);
        }
        take(walked, kept);
    });
    if (unreadable)
        *unreadable = walk.unreadableFolders();
}

QStringList walkedFiles(const QString& folder, const WalkRules& rules, const FolderFileFilter& filter,
                        ErrorReport& errors, QList<UnreadableFolder>* unreadable)
{
    QStringList files;
    walkFolderFiles(folder, rules, filter, errors, unreadable,
                    [&files](const QString& walked, const QStringList& names) {
                        // The walked folder already ends in "/", so the plain join gives full
                        // paths.
                        for (const QString& name : names)
                            files.append(walked + name);
                    });
    return files;
}
