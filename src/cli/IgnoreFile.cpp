#include "cli/IgnoreFile.h"

#include "io/InputFile.h"
#include "text/FileNameBytes.h"

namespace {
// A "[...]" class of git's wildmatch from its "[" at text[at], appended to out; gives the index past its "]",
// or -1 when it is not closed (the "[" is then a plain character).
qsizetype classExpression(const QString& text, qsizetype at, QString& out)
{
    qsizetype i = at + 1;
    QString body;
    if (i < text.size() && (text[i] == QLatin1Char('!') || text[i] == QLatin1Char('^'))) {
        body += QLatin1Char('^');
        ++i;
    }
    const qsizetype first = i;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(']') && i > first) {
            // A path's "/" is never one of the characters a class stands for.
            out += QLatin1Char('[') + body +
                   (body.startsWith(QLatin1Char('^')) ? QStringLiteral("/]") : QStringLiteral("]"));
            return i + 1;
        }
        if (c == QLatin1Char('[') && i + 1 < text.size() && text[i + 1] == QLatin1Char(':')) {
            const qsizetype close = text.indexOf(QStringLiteral(":]"), i + 2);
            if (close < 0)
                return -1;
            body += text.mid(i, close + 2 - i); // a POSIX class, which PCRE knows too
            i = close + 1;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            body += QRegularExpression::escape(QString(text[++i]));
        } else if (c == QLatin1Char('-') && i > first && i + 1 < text.size() && text[i + 1] != QLatin1Char(']')) {
            body += c;
        } else {
            body += QRegularExpression::escape(QString(c));
        }
    }
    return -1;
}

// The pattern as a regular expression over a path with "/" between its parts, anchored at both ends.
QString patternExpression(const QString& pattern)
{
    QString out = QStringLiteral("^");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('*')) {
            const bool atStart = i == 0 || pattern[i - 1] == QLatin1Char('/');
            const bool atEnd = i + 2 == pattern.size();
            if (atStart && atEnd) {
                out += QStringLiteral(".*"); // "/**" at the end: everything inside
                i += 1;
                continue;
            }
            if (atStart && pattern[i + 2] == QLatin1Char('/')) {
                out += QStringLiteral("(?:.*/)?"); // "**/": any folders, none included
                i += 2;
                continue;
            }
            // Any other run of stars is one star.
            while (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('*'))
                ++i;
            out += QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('*')) {
            out += QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('?')) {
            out += QStringLiteral("[^/]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = classExpression(pattern, i, out);
            if (end < 0)
                out += QStringLiteral("\\[");
            else
                i = end - 1;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            out += QRegularExpression::escape(QString(pattern[++i]));
        } else {
            out += QRegularExpression::escape(QString(c));
        }
    }
    return out + QLatin1Char('$');
}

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
        if (line.isEmpty())
            continue;
        pattern.expression.setPattern(patternExpression(line));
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
