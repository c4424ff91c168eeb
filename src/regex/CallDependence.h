#pragma once
// Reads a pattern's text for what depends on where a PCRE2 search call began, which decides how freely a
// search may be cut into calls of its own: \G holds only at the call's start offset, (*SKIP) (and (*PRUNE),
// (*THEN)) moves the call on past start positions a new call would try, and (*COMMIT) ends the whole call. A
// pattern without any of them gives the same matches however its search is cut. The reading is conservative:
// what it cannot tell for certain counts as present.

#include <optional>
#include <QString>
#include <QStringView>

struct CallDependence {
    bool startAssertion = false; // \G
    bool movesOn = false;        // (*SKIP), (*PRUNE) or (*THEN)
    bool commits = false;        // (*COMMIT)
    // The pattern with every \G written as (?!), which never holds: a call's later start positions see the
    // pattern so. None where the reading is not sure to find every \G (an extended-mode comment could hide a
    // bracket).
    std::optional<QString> withoutStartAssertion;

    bool any() const { return startAssertion || movesOn || commits; }
};

CallDependence callDependence(QStringView pattern);

// Whether an option setting in the pattern ((?m), (?im), (?m: ...) may turn on the option of that letter.
bool maySetOption(QStringView pattern, QChar letter);
