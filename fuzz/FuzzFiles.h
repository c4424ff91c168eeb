#pragma once
// What the fuzz targets share: the input written to a file for readers that take a path, and a check that
// stops the run (and so reports the input) when a property fails.

#include <cstddef>
#include <cstdint>
#include <QString>

// Writes data to one scratch file of this process, replacing what it held, and gives its path.
QString writeFuzzFile(const uint8_t* data, size_t size);

// Aborts with the message when condition is false: libFuzzer then keeps the input that did it.
void fuzzCheck(bool condition, const char* message);
