#pragma once
// Where PCRE2 10.42's JIT gives other matches than its interpreter (PCRE2's own definition of a pattern), in a
// way that depends on the start positions one call has tried before: a search cut into pieces or stretches would
// then give other rows than one loop of calls over the whole text. Read from the pattern's text, conservatively:
// what the reading cannot be sure of counts as present.
//
// - Captures left set by an earlier try: a capturing group repeated possessively, as in (\w)*+X|A, keeps what it
//   captured when the match goes on without it, even from a later start position; the match found then reports
//   the group set (A with group 1 "A" on "-A", where the interpreter gives it unset) and a back-reference to it
//   matches (A\1). Such a pattern runs in the interpreter.
// - Places taken for tried: the JIT remembers how far an iterator near the pattern's start got and fails at once
//   where the iterator is entered again at or before that place (passing over start positions too). That holds
//   only where the iterator really went through every place up to there and its failing changes nothing else,
//   which three things break. Inside an atomic group a lazy iterator stops early: (?>.+?b)x finds cbx in abcbx,
//   where bcbx (from the second unit) is the first match. After a group whose later alternative is shorter than
//   an earlier one the iterator is entered again further back: (?:a\s|a)c*\b finds nothing in "a\n.", where a is
//   a match. And an iterator failed at once inside an atomic group lets a later alternative of the group match:
//   (?>\S*|\s)\B finds the space in "a \tb", where the first match is the empty one after it. Whether the call has
//   tried the earlier place decides the rows. PCRE2 leaves all this out without its start-up optimisations, which
//   such a pattern then goes without.

//
// And one that does not depend on the calls: under Unicode caseless matching (PCRE2_UCP) the JIT folds only ASCII
// letters in a back-reference, so (.)\1 does not match "\u00C9\u00E9" there, though a literal \u00E9 matches
// \u00C9. Such a pattern runs in the interpreter too.

#include <QStringView>

struct JitFaults {
    bool staleCaptures = false; // a capturing group (or one that holds one) with a possessive quantifier
    // a lazy quantifier inside an atomic or possessively repeated group, or an unbounded one after a group whose
    // later alternative may be shorter than an earlier one
    bool skippedStarts = false;
    bool backReference = false; // a back-reference (by number or by name)
};

JitFaults jitFaults(QStringView pattern);
