#pragma once
// Shell-style globs as regular expressions over a path with "/" between its parts, in the two dialects the
// command line reads: ripgrep's -g globs and the patterns of git's ignore files. In both, "*" and "?" never
// match a "/", "**/" at the start of a part stands for any folders (none included) and a final "/**" for
// everything below, "\x" is x itself, and "[...]" is a class ("!" or "^" negates); a "[" that is not
// closed is a plain character.

#include <QString>

enum class GlobDialect {
    Ripgrep, // "{a,b}" gives alternatives; a "[" with a "/" before its "]" is a plain character; a negated
             // class may match a "/", as ripgrep's does
    Git,     // "{" is plain; a class may hold POSIX classes ("[:digit:]") and "\x", and never matches a "/"
};

// The glob as a regular expression, anchored at both ends.
QString globExpression(const QString& glob, GlobDialect dialect);
