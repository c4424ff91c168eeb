#pragma once
// The command-line front end: "quarrow extract ..." and the informational options. It drives the same
// extraction core as the window and never touches the settings.

// True when the arguments ask for the command line rather than the window.
bool isCommandLineInvocation(int argc, char** argv);
// Runs it; gives the process exit status.
int runCommandLine(int argc, char** argv);
