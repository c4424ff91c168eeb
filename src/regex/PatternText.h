#pragma once
// Small readings of a pattern's text that several of its readers share: where quoted text and a class end.

#include <QStringView>

// Where the quoted text that starts at from (after \Q) ends: after its \E, or at the end of the pattern.
qsizetype quoteEnd(QStringView pattern, qsizetype from);

// Where the class that opens at from ends: after its closing bracket. A ] first in the class (after ^) is a
// member; escapes, quoted text and [:name:] are read whole.
qsizetype classEnd(QStringView pattern, qsizetype from);
