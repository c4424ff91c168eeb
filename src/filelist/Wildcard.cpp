/*
 * Matches names against wildcard patterns without regard to case, retrying without a final ".*" so
 * that dotless names match too.
 */
#include "filelist/Wildcard.h"

namespace {
bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Greedy match with one back-tracking point: linear for one "*", never exponential.
bool globMatches(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            // The star's position and the name position it took over are kept; on a later mismatch
            // the star swallows one more character.
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            // Example: "*x" against "axbx" fails at "b", resumes at name position 2, then matches
            // the last "x".
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}
} // namespace

bool wildcardMatches(const QString& pattern, const QString& name)
{
    if (globMatches(pattern, name))
        return true;
    // "*.*" against "README" fails the first try, then "*" matches.
    return pattern.endsWith(QStringLiteral(".*")) && globMatches(QStringView(pattern).chopped(2), name);
}
