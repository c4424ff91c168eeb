/*
 * Decides, by path alone, whether a file found in a folder walk is searched. PathGlob turns one -g
 * glob into an anchored expression in the ripgrep dialect, and globFault checks a glob's text
 * before one is built. FolderFileFilter keeps the globs in the order given and tests the
 * extensions before them.
 */
#include "cli/FolderFileFilter.h"

#include "cli/GlobExpression.h"
#include "filelist/FilesUnderFolder.h"
#include "filelist/Wildcard.h"

namespace {
// With no "/", lastIndexOf gives -1, so the whole path is the name.
QString fileName(const QString& path)
{
    return path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

PathGlob::PathGlob(const QString& glob)
{
    QString text = glob;
    if (text.startsWith(QLatin1Char('!'))) {
        m_exclude = true;
        text.remove(0, 1);
    }
    // Taken before a leading "/" is dropped: "/build" matches only the path "build", while "build"
    // matches that name at any depth.
    m_wholePath = text.contains(QLatin1Char('/'));
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    m_expression.setPattern(globExpression(text, GlobDialect::Ripgrep));
    m_expression.optimize();
}

bool PathGlob::matches(const QString& relativePath) const
{
    return m_expression.match(m_wholePath ? relativePath : fileName(relativePath)).hasMatch();
}

QString globFault(const QString& glob)
{
    const auto fault = [&glob](const QString& what) { return QStringLiteral("glob '%1': %2").arg(glob, what); };
    const QString text = glob.startsWith(QLatin1Char('!')) ? glob.sliced(1) : glob;
    int braces = 0;
    // A backslash skips the next character, and a "}" counts only while a "{" is open, as
    // globExpression reads them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            ++braces;
        } else if (c == QLatin1Char('}') && braces > 0) {
            --braces;
        } else if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            if (j < text.size() && (text[j] == QLatin1Char('!') || text[j] == QLatin1Char('^')))
                ++j;
            const qsizetype first = j;
            // A "]" right after "[" or "[!" is a member, not the end. Ranges compare character
            // values: "[z-a]" fails, "[a-]" does not.
            for (; j < text.size() && !(text[j] == QLatin1Char(']') && j > first); ++j) {
                if (text[j] == QLatin1Char('-') && j > first && j + 1 < text.size() &&
                    text[j + 1] != QLatin1Char(']') && text[j - 1] > text[j + 1])
                    return fault(QStringLiteral("the range %1-%2 runs backwards").arg(text[j - 1], text[j + 1]));
            }
            if (j >= text.size())
                return fault(QStringLiteral("a [ is not closed"));
            i = j;
        }
    }
    if (braces > 0)
        return fault(QStringLiteral("a { is not closed"));
    // Any other fault comes from the built expression's own error text.
    const PathGlob made(glob);
    return made.isValid() ? QString() : fault(made.fault());
}

FolderFileFilter::FolderFileFilter(const QStringList& extensions, const QStringList& globs, bool searchBinary)
    : m_searchBinary(searchBinary)
{
    for (const QString& extension : extensions)
        m_extensionPatterns << extensionPattern(extension);
    for (const QString& glob : globs) {
        m_globs.append(PathGlob(glob));
        m_anyInclude = m_anyInclude || !m_globs.last().excludes();
    }
}

// The last glob that matches decides. A folder that an exclusion matches leaves out all below it, as
// ripgrep skips it; a file no glob matches is searched only when every glob excludes.
bool FolderFileFilter::globsKeep(const QString& relativePath) const
{
    // Folders are tried from the top, "a" then "a/b" for "a/b/c.txt". The last glob that matches
    // each folder decides, and an include only ends the search for that folder.
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    QString folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += (i > 0 ? QStringLiteral("/") : QString()) + parts[i];
        for (qsizetype g = m_globs.size() - 1; g >= 0; --g) {
            if (m_globs[g].matches(folder)) {
                if (m_globs[g].excludes())
                    return false;
                break;
            }
        }
    }
    for (qsizetype g = m_globs.size() - 1; g >= 0; --g)
        if (m_globs[g].matches(relativePath))
            return !m_globs[g].excludes();
    // No glob matched: the file is kept with "!*.log" alone, and dropped once any glob includes.
    return !m_anyInclude;
}

bool FolderFileFilter::keeps(const QString& relativePath) const
{
    // When extensions are given, the name must match one of them before any glob is asked.
    if (!m_extensionPatterns.isEmpty()) {
        const QString name = fileName(relativePath);
        if (std::none_of(m_extensionPatterns.begin(), m_extensionPatterns.end(),
                         [&name](const QString& pattern) { return wildcardMatches(pattern, name); }))
            return false;
    }
    return m_globs.isEmpty() || globsKeep(relativePath);
}
