/*
 * Tells whether a compiled pattern should run without PCRE2's start-up optimisations, by a text
 * scan for a positive look-ahead and then a query of the compiled code.
 */
#include "regex/StartOptimisation.h"

#include <pcre2.h>

#include <algorithm>
#include <array>

bool startOptimisationMisleads(const QString& pattern, const pcre2_real_code_16* code)
{
    // Every spelling of a positive look-ahead; a negative one never gives a first code unit.
    static const std::array<QLatin1StringView, 6> kOpeners{
        QLatin1StringView("(?="), QLatin1StringView("(*pla:"),   QLatin1StringView("(*positive_lookahead:"),
        QLatin1StringView("(?*"), QLatin1StringView("(*napla:"), QLatin1StringView("(*non_atomic_positive_lookahead:")};
    if (std::none_of(kOpeners.begin(), kOpeners.end(),
                     [&](QLatin1StringView opener) { return pattern.contains(opener); }))
        return false;
    uint32_t firstType = 0;
    uint32_t lastType = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    pcre2_pattern_info_16(code, PCRE2_INFO_LASTCODETYPE, &lastType);
    // Type 1 is PCRE2's report of one fixed code unit, and both ends must have one for the
    // misleading case to arise.
    return firstType == 1 && lastType == 1;
}
