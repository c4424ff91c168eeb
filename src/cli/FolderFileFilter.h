#pragma once
// Which of the files found in a folder "quarrow extract" searches: --ext, the -g globs (as ripgrep reads
// them) and, unless --binary, only text files. Files named on the command line or in a list are not filtered.
// Whether a file is text is told by the reader, from the first block it reads anyway (see FileChunks): a file
// found binary there is skipped, never opened twice.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// One -g glob made into a regular expression over a path with "/" between its parts.
class PathGlob {
public:
    explicit PathGlob(const QString& glob);
    // The glob matches a file's name when it holds no "/", else its path below the folder given.
    bool matches(const QString& relativePath) const;
    bool excludes() const { return m_exclude; }
    bool isValid() const { return m_expression.isValid(); }
    QString fault() const { return m_expression.errorString(); }

private:
    bool m_exclude = false;
    bool m_wholePath = false;
    QRegularExpression m_expression;
};

// What is wrong with a -g glob, as "glob 'GLOB': what", or an empty text when nothing is.
QString globFault(const QString& glob);

class FolderFileFilter {
public:
    FolderFileFilter(const QStringList& extensions, const QStringList& globs, bool searchBinary);
    // Whether the file found at relativePath below the folder given is searched, by its path alone.
    bool keeps(const QString& relativePath) const;
    // Whether the files it keeps are searched only when they are text.
    bool textOnly() const { return !m_searchBinary; }

private:
    bool globsKeep(const QString& relativePath) const;

    QStringList m_extensionPatterns;
    QList<PathGlob> m_globs;
    bool m_anyInclude = false;
    bool m_searchBinary;
};
