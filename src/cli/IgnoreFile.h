#pragma once
// The patterns of one ignore file (.gitignore, .ignore, .git/info/exclude) as git reads them: one pattern a
// line, "#" a comment, "!" takes a path back, a final "/" matches folders only, a pattern with a "/" before
// its end is anchored to the file's folder, otherwise it matches a name at any depth.

#include <QList>
#include <QRegularExpression>
#include <QString>

class IgnoreFile {
public:
    enum class Verdict { None, Ignore, Keep };

    // base: the folder the patterns are relative to, without a final "/".
    IgnoreFile(const QString& base, const QByteArray& text);
    // Reads the file at path; an unreadable or missing file has no patterns.
    static IgnoreFile read(const QString& base, const QString& path);

    bool isEmpty() const { return m_patterns.isEmpty(); }
    const QString& base() const { return m_base; }
    // The last pattern that matches decides; path is relative to base, without a final "/".
    Verdict match(const QString& relativePath, bool isFolder) const;

private:
    struct Pattern {
        QRegularExpression expression;
        bool keep = false;        // "!pattern"
        bool foldersOnly = false; // "pattern/"
        bool anchored = false;    // matched against the whole relative path, not the name alone
    };
    QString m_base;
    QList<Pattern> m_patterns;
};
