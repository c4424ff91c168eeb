#pragma once
// What the reader of archives allows before it passes something over: archives within archives only so
// deep, and no member that expands far beyond the bytes it came from (an expansion bomb), so that a hostile
// archive costs little time and memory and stops nothing but itself.

#include <QtGlobal>

struct ExpansionLimits {
    // Archives and compressed files within one another: a listed archive is the first.
    int maxDepth = 4;
    // A member expanding past this many bytes to more than maxRatio times the bytes it came from, or members
    // whose sizes declared in their archive's headers add up to that against the listed file's size, pass the
    // limit: the rest of the listed file is passed over, with one report.
    qint64 ratioFloor = 16 * 1024 * 1024;
    qint64 maxRatio = 200;
    // A document or an archive that can only be read whole (a zip of XML parts, a PDF, a 7z within an
    // archive) is held in memory up to this size; a larger one is passed over with a report.
    qint64 maxHeldBytes = 256 * 1024 * 1024;
};
