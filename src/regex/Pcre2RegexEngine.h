#pragma once
// The regular-expression engine: PCRE2's 16-bit library, JIT-compiled where the machine allows (the
// interpreter otherwise), in code-unit mode so that a text cut between the halves of a surrogate pair is
// still searched. One match-data block and one JIT stack serve every matcher of the engine.
//
// PCRE2's own limits keep a runaway pattern from freezing the program: the match limit stops a search
// that backtracks too much from one start position (exponential patterns), the heap and JIT stack limits
// one that needs too much memory (a search that runs out of the JIT's stack is made again with a larger one,
// then in the interpreter, before it gives up). They count work, not time, so the matches never depend on the machine's
// speed. A search whose work grows with the square of the text (every start position scanning to the end)
// is slow but ends; the stop flag ends it sooner.

#include "regex/RegexEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct Pcre2Limits {
    // Backtracking steps from one start position. Ordinary patterns stay far below it; a pattern that
    // backtracks without end reaches it within tens of milliseconds under the JIT.
    uint32_t matchLimit = 10'000'000;
    // The most memory a JIT search may use for its backtracking stack.
    size_t jitStackMaxBytes = 8u * 1024 * 1024;
    // The most for a search that ran out of that stack and is made again (then in the interpreter, within the heap
    // limit, where this runs out too). The stack is made only the first time one runs out, and takes memory only
    // as far as a search uses it.
    size_t largeJitStackMaxBytes = 64u * 1024 * 1024;
    // The most heap memory, in KiB, an interpreted search may use for its backtracking frames.
    uint32_t heapLimitKiB = 64 * 1024;
    // Off: every pattern runs in the interpreter (tests compare the two).
    bool useJit = true;
    // Off: patterns always run with PCRE2's start-up optimisations (tests compare the two).
    bool tryWithoutStartOptimisation = true;
    // Start positions each call of a search may try before the stop flag is looked at again: 0 lets the clock
    // size them (see Pcre2RegexEngine.cpp); tests fix each size the clock may pick, which gives the same rows.
    size_t fixedStretch = 0;
    // On: a pattern whose matches never hold a line feed and always hold a certain punctuation mark is searched
    // only on the lines that hold the mark (tests compare the two).
    bool skipLines = true;
    // On: a pattern whose matches can start only at some places (see MatchStart.h) is handed to PCRE2 only at
    // those places (tests compare the two).
    bool skipStarts = true;
};

// How patterns are compiled and what a search reads back; the defaults cost nothing extra.
struct Pcre2Options {
    bool readGroups = false; // a match's capture groups can be read back (RegexMatcher::group)
    bool caseless = false;   // letters match in either case, by Unicode case folding (\w and \d turn Unicode too)
};

class Pcre2RegexEngine final : public RegexEngine {
public:
    explicit Pcre2RegexEngine(const Pcre2Limits& limits = {}, const Pcre2Options& options = {});
    ~Pcre2RegexEngine() override;

    Compiled compile(const QString& pattern) override;

    // True when this build of PCRE2 can JIT-compile on this machine.
    static bool jitSupported();

    struct Workspace;

private:
    Pcre2Limits m_limits;
    Pcre2Options m_options;
    // The contexts, match data and JIT stack, shared by the engine's matchers.
    std::unique_ptr<Workspace> m_workspace;
};
