#pragma once
// Reads a pattern's text for where its matches can start, so that a search can skip the places where none can
// and call the engine only at the others. Each shape is a set of conditions that every match of one kind meets
// (the matches of a pattern with alternatives may need several shapes): the code units at fixed places from
// the start, a run of units of one class that follows them and the unit that must come after that run.
//
// Units are read in buckets: a unit below 255 is its own bucket, every unit from 255 up falls into bucket 255
// (as in PCRE2's start bitmap). The reading is conservative: each class is a superset of what the pattern's item
// can match, conditions it cannot be sure of are left out, and a pattern it does not fully know gives no shape,
// so that its search stays as it was.

#include <bitset>
#include <optional>
#include <QStringView>
#include <vector>

using UnitBuckets = std::bitset<256>;

// The bucket of a code unit.
constexpr unsigned unitBucket(char16_t unit)
{
    return unit < 255 ? unit : 255;
}

struct MatchStartShape {
    // Only the very start of the text (a ^ or \A first, without multiline): matches of this kind start nowhere else.
    bool textStartOnly = false;
    // The unit before the start (absent at the start of a text: then the condition is met).
    std::optional<UnitBuckets> before;
    // The units at the start, one class per place; a place past the end of the text meets its condition.
    std::vector<UnitBuckets> head;
    // A run of units of one class right after the head, of at least runMin units.
    std::optional<UnitBuckets> run;
    int runMin = 0;
    // The unit right after the run, which the run's class never holds: so the run ends exactly there.
    std::optional<UnitBuckets> follower;

    bool operator==(const MatchStartShape&) const = default;
};

// The shapes of a pattern's matches, or none when the reading cannot tell (then any place may start a match).
// caseless: the engine's caseless option (which also makes \d, \w and \s take Unicode characters).
std::optional<std::vector<MatchStartShape>> matchStartShapes(QStringView pattern, bool caseless);
