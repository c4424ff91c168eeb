#pragma once
// Small readings of a pattern's text that several of its readers share: where quoted text and a class end.

#include <QStringView>

// Where the quoted text that starts at from (after \Q) ends: after its \E, or at the end of the pattern.
qsizetype quoteEnd(QStringView pattern, qsizetype from);

// Where the members of the class that opens at from (its [) begin: after the [ and what may stand before the
// first member, as PCRE2 reads it: one ^ (which negates the class; negated tells) and any \E and empty \Q\E, in
// any order. A ] there is a member, not the class's end.
qsizetype classMembersStart(QStringView pattern, qsizetype from, bool* negated = nullptr);

// Where the class that opens at from ends: after its closing bracket. A ] first in the class is a member;
// escapes, quoted text and [:name:] are read whole.
qsizetype classEnd(QStringView pattern, qsizetype from);
