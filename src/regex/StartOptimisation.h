#pragma once
// Where PCRE2's start-up optimisations lose matches. PCRE2 10.42 takes the first code unit of a look-ahead at the
// start of a pattern for that of the match itself: when it also knows a last code unit, it looks for that one only
// after the first and asks for a text one unit longer than the match may be, so (?=a)a?a finds nothing in "xa".
// A search with partial matching skips those checks and finds the match, so a text cut into pieces would give
// rows the whole text does not. Such a pattern is compiled without the optimisations: every cut gives its matches.

#include <QString>

struct pcre2_real_code_16;

// True when the compiled pattern has a look-ahead and PCRE2 has given it both a first and a last code unit.
bool startOptimisationMisleads(const QString& pattern, const pcre2_real_code_16* code);
