#pragma once
// Standard input, output and error that the program was started without (`quarrow ... <&-`, `>&-`). Left
// closed, the first descriptor the program opens (Qt's own event descriptor among them) would take the
// number, and be read as the input or written as the output. So each closed one is opened on /dev/null before
// anything else opens a descriptor, and remembered: reading that input or writing that output is then an
// error ("Bad file descriptor"), as it would have been.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. To be called first thing in main.
void openClosedStandardStreams();

// True when fd (0, 1 or 2) was closed when the program started.
bool standardStreamWasClosed(int fd);

// The descriptor to read or write for fd (0, 1 or 2): fd itself, or -1 when it was closed, on which every
// read and write fails with EBADF.
int standardStream(int fd);
