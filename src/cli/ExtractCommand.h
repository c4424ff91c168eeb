#pragma once
// "quarrow extract": builds the file and query lists from the arguments, runs the extraction core over
// them with the standard output as results sink, and gives grep's exit status.

#include "cli/ExtractArguments.h"

inline constexpr int kExitRowsWritten = 0;
inline constexpr int kExitNoRows = 1;
inline constexpr int kExitFailure = 2;

// Writes rows to outFd and failures to standard error.
int runExtractCommand(const ExtractArguments& arguments, int outFd);
