/*
 * Translates a glob, one character at a time, into a PCRE2 pattern between "^" and "$".
 * globExpression handles stars, "?", escapes and, for ripgrep, braces. It hands each "[" to
 * classExpression, which appends the class or reports it unclosed so that the "[" is emitted as
 * "\[". The dialect changes only the braces, what a class may hold, and whether a negated class
 * may take a "/".
 */
#include "cli/GlobExpression.h"

#include <QRegularExpression>

namespace {
// A "[...]" class from its "[" at text[at], appended to out; gives the index past its "]", or -1 when it is
// not closed (the "[" is then a plain character).
qsizetype classExpression(const QString& text, qsizetype at, GlobDialect dialect, QString& out)
{
    const bool git = dialect == GlobDialect::Git;
    qsizetype i = at + 1;
    QString body;
    if (i < text.size() && (text[i] == QLatin1Char('!') || text[i] == QLatin1Char('^'))) {
        body += QLatin1Char('^');
        ++i;
    }
    // A "]" at first is a member, so "[]a]" is a class of "]" and "a".
    const qsizetype first = i;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(']') && i > first) {
            // git's negated class never takes the "/" between a path's parts; ripgrep's does.
            const bool negated = body.startsWith(QLatin1Char('^'));
            // For git, "[!a]" becomes "[^a/]".
            out += QLatin1Char('[') + body + (git && negated ? QStringLiteral("/]") : QStringLiteral("]"));
            return i + 1;
        }
        if (git && c == QLatin1Char('[') && i + 1 < text.size() && text[i + 1] == QLatin1Char(':')) {
            const qsizetype close = text.indexOf(QStringLiteral(":]"), i + 2);
            if (close < 0)
                return -1;
            body += text.mid(i, close + 2 - i); // a POSIX class, which PCRE knows too
            // Leaves i on the "]" of ":]"; the loop's ++i steps past it.
            i = close + 1;
        } else if (git && c == QLatin1Char('\\') && i + 1 < text.size()) {
            body += QRegularExpression::escape(QString(text[++i]));
        } else if (c == QLatin1Char('-') && i > first && i + 1 < text.size() && text[i + 1] != QLatin1Char(']')) {
            body += c;
        } else if (!git && c == QLatin1Char('/')) {
            // Ripgrep reads "[a/b]" as plain text, so the class is given up.
            return -1;
        } else {
            body += QRegularExpression::escape(QString(c));
        }
    }
    return -1;
}
} // namespace

QString globExpression(const QString& glob, GlobDialect dialect)
{
    const bool braces = dialect == GlobDialect::Ripgrep;
    QString out = QStringLiteral("^");
    int open = 0; // braces not yet closed
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob[i];
        if (c == QLatin1Char('*') && i + 1 < glob.size() && glob[i + 1] == QLatin1Char('*')) {
            const bool atStart = i == 0 || glob[i - 1] == QLatin1Char('/');
            const bool atEnd = i + 2 == glob.size();
            if (atStart && atEnd) {
                out += QStringLiteral(".*"); // "**" at the end: everything below
                i += 1;
                continue;
            }
            if (atStart && glob[i + 2] == QLatin1Char('/')) {
                out += QStringLiteral("(?:.*/)?"); // "**/": any folders, none included
                i += 2;
                continue;
            }
            // Any other run of stars is one star.
            while (i + 1 < glob.size() && glob[i + 1] == QLatin1Char('*'))
                ++i;
            out += QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('*')) {
            out += QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('?')) {
            out += QStringLiteral("[^/]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = classExpression(glob, i, dialect, out);
            // When the class is unclosed, only the "[" becomes literal, and the characters after
            // it are read again as glob text.
            if (end < 0)
                out += QStringLiteral("\\[");
            else
                i = end - 1;
        } else if (braces && c == QLatin1Char('{')) {
            ++open;
            out += QStringLiteral("(?:");
        } else if (braces && c == QLatin1Char('}') && open > 0) {
            --open;
            out += QLatin1Char(')');
        } else if (braces && c == QLatin1Char(',') && open > 0) {
            out += QLatin1Char('|');
        } else if (c == QLatin1Char('\\') && i + 1 < glob.size()) {
            out += QRegularExpression::escape(QString(glob[++i]));
        } else {
            out += QRegularExpression::escape(QString(c));
        }
    }
    // Braces still open at the end are closed, so "{a,b" reads as "(?:a|b)".
    for (; open > 0; --open)
        out += QLatin1Char(')');
    return out + QLatin1Char('$');
}
