#pragma once
// A run that cannot get memory cannot go on, and telling a failure takes memory too: the first allocation that
// fails ends the program with one line, "quarrow: Out of memory", and exit status 2, as grep's "memory
// exhausted" does. What was written to the standard output stays; the part files of --save and --xlsx go, so the
// files they would have replaced stay as they were.

#include <QString>

// The words a failed allocation is told in (describeException's for std::bad_alloc).
const QString& outOfMemoryText();

// Ends the program as above; safe from any thread, and only the first call writes. Allocates nothing.
[[noreturn]] void endOutOfMemory() noexcept;

// From now on a failed allocation (operator new, or a std::bad_alloc that nothing catches) ends the program
// through endOutOfMemory().
void endProgramWhenOutOfMemory();
