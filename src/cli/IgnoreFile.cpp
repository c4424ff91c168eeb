/*
 * Turns the text of one ignore file into git-dialect expressions, each with its flags, and answers
 * for a path by the last pattern that matches it. read() gathers the bytes and the constructor
 * parses them line by line. match() is then asked for each path below base.
 */
#include "cli/IgnoreFile.h"

#include "cli/GlobExpression.h"
#include "io/InputFile.h"
#include "text/FileNameBytes.h"

namespace {
// Spaces at the end of a line are dropped unless a backslash keeps them.
QString withoutTrailingSpaces(QString line)
{
    while (line.endsWith(QLatin1Char(' '))) {
        qsizetype slashes = 0;
        for (qsizetype i = line.size() - 2; i >= 0 && line[i] == QLatin1Char('\\'); --i)
            ++slashes;
        if (slashes % 2 == 1)
            break;
        line.chop(1);
    }
    return line;
}
} // namespace

IgnoreFile::IgnoreFile(const QString& base, const QByteArray& text)
    : m_base(base)
{
    for (const QByteArray& bytes : text.split('\n')) {
        QString line = withoutTrailingSpaces(decodeFileName(bytes));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Pattern pattern;
        // The "!" comes off before the final "/", and anchored is taken after that "/" is chopped.
        // So "logs/" matches a folder at any depth, while "/logs" and "a/logs" are anchored.
        if (line.startsWith(QLatin1Char('!'))) {
            pattern.keep = true;
            line.remove(0, 1);
        }
        if (line.endsWith(QLatin1Char('/'))) {
            pattern.foldersOnly = true;
            line.chop(1);
        }
        pattern.anchored = line.contains(QLatin1Char('/'));
        if (line.startsWith(QLatin1Char('/')))
            line.remove(0, 1);
        // A line of only "/", "!" or "!/" leaves nothing to match.
        if (line.isEmpty())
            continue;
        pattern.expression.setPattern(globExpression(line, GlobDialect::Git));
        if (!pattern.expression.isValid())
            continue; // a pattern git would match nothing with
        pattern.expression.optimize();
        m_patterns.append(pattern);
    }
}

IgnoreFile IgnoreFile::read(const QString& base, const QString& path)
{
    QByteArray text;
    try {
        InputFile file(path);
        char block[16 * 1024];
        // Reads in blocks of 16 * 1024 bytes until read gives 0.
        while (const qsizetype got = file.read(block, sizeof block))
            text.append(block, got);
    } catch (const std::exception&) {
        return IgnoreFile(base, {}); // most folders have none
    }
    return IgnoreFile(base, text);
}

IgnoreFile::Verdict IgnoreFile::match(const QString& relativePath, bool isFolder) const
{
    const QString name = relativePath.sliced(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
    for (qsizetype i = m_patterns.size() - 1; i >= 0; --i) {
        const Pattern& pattern = m_patterns[i];
        if (pattern.foldersOnly && !isFolder)
            continue;
        if (pattern.expression.match(pattern.anchored ? relativePath : name).hasMatch())
            return pattern.keep ? Verdict::Keep : Verdict::Ignore;
    }
    return Verdict::None;
}
