#include "regex/Pcre2RegexEngine.h"

#include <pcre2.h>

#include "regex/CallDependence.h"
#include "regex/JitFaults.h"
#include "regex/LineLiteral.h"
#include "regex/MatchStartScanner.h"
#include "regex/PlainText.h"
#include "regex/StartOptimisation.h"

#include <algorithm>
#include <ctime>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>

namespace {
// Start positions one call may try before the stop flag is looked at again. Stretches begin small and
// grow while calls stay quick, so a slow search is stopped within a fraction of a second, while the extra
// calls on ordinary text cost nothing measurable. The clock only sizes the stretches: a new stretch goes on
// inside the call the last one stood in (see searchWith), so the matches are the same whatever it reads.
constexpr PCRE2_SIZE kFirstStretch = 64;
constexpr PCRE2_SIZE kLongestStretch = 4096;
constexpr int64_t kSlowCallNs = 10'000'000;
// Code units after the place where a search that more text follows gave up, below which it waits for that text.
constexpr PCRE2_SIZE kWaitBeforeGivingUp = 65536;
// Lines in a row that hold a pattern's line unit (see Pcre2Matcher::searchLines) after which the rest of a
// text is searched as a whole.
constexpr int kDenseLines = 16;

QString pcre2Message(int code)
{
    PCRE2_UCHAR16 buffer[256];
    const int length = pcre2_get_error_message_16(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

// The first place of unit in text[from, to), or -1; eight units at a time where the processor allows.
qsizetype findUnit(const char16_t* text, qsizetype from, qsizetype to, char16_t unit)
{
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; at + 8 <= to; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
        if (mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; at < to; ++at)
        if (text[at] == unit)
            return at;
    return -1;
}

// The last place of unit in text[from, to), or -1.
qsizetype findUnitBackward(const char16_t* text, qsizetype from, qsizetype to, char16_t unit)
{
    for (qsizetype at = to - 1; at >= from; --at)
        if (text[at] == unit)
            return at;
    return -1;
}

// The coarse clock costs a few nanoseconds; its resolution of a few milliseconds is plenty here.
int64_t coarseNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Look-behind assertions in the pattern's text, in both spellings; counting one too many only keeps a
// little more text.
int lookBehindCount(const QString& pattern)
{
    int count = 0;
    for (const QString& opener :
         {QStringLiteral("(?<="), QStringLiteral("(?<!"), QStringLiteral("(?<*"), QStringLiteral("lookbehind:"),
          QStringLiteral("(*plb:"), QStringLiteral("(*nlb:"), QStringLiteral("(*naplb:")})
        count += static_cast<int>(pattern.count(opener));
    return count;
}

// Processor time of the calling thread: a trial is not thrown off when the thread is preempted.
int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// JIT-compiles the pattern; false when it has no JIT code afterwards. A pattern that starts with (*NO_JIT)
// "succeeds" without any, and the JIT's own match call would then refuse every search.
bool jitCompiled(pcre2_code_16* code)
{
    if (pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) != 0)
        return false;
    size_t jitSize = 0;
    return pcre2_pattern_info_16(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
}

// One compiled form of a pattern, for whole texts and for pieces of one. It is JIT-compiled at its first search: a
// form never searched (a plain-text query a scan finds, the forms of the run's own check of its queries) costs no
// time or memory of the JIT, which for a list of thousands of queries would be most of their cost.
struct Code {
    explicit Code(pcre2_code_16* compiled, bool useJit, bool fullMatchCall)
        : code(compiled)
        , wantsJit(useJit)
        , fullCall(fullMatchCall)
    {
        uint32_t options = 0;
        pcre2_pattern_info_16(code, PCRE2_INFO_ALLOPTIONS, &options);
        anchored = (options & PCRE2_ANCHORED) != 0;
    }
    ~Code() { pcre2_code_free_16(code); }
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;

    // Whether it runs as JIT code: a pattern the JIT cannot take (too large, no JIT here) runs in the interpreter.
    bool jitted() const
    {
        if (!jitTried) {
            jitOk = wantsJit && jitCompiled(code);
            jitTried = true;
        }
        return jitOk;
    }

    pcre2_code_16* code;
    bool wantsJit;
    mutable bool jitTried = false;
    mutable bool jitOk = false;
    // Searched with pcre2_match(), which runs the JIT code too: pcre2_jit_match() leaves out what (*NOTEMPTY) and
    // (*NOTEMPTY_ATSTART) at the pattern's start ask, and finds empty matches there.
    bool fullCall;
    mutable bool outgrewJit = false; // a call ran out of the larger JIT stack: the interpreter from then on
    bool anchored;                   // one start position per call: the call's start offset
    int64_t trialNs = 0;             // processor time of its trial searches
    int64_t trialUnits = 0;          // code units those searches covered
};

// Whether a pattern may also run without PCRE2's start-up optimisations. Where a start bitmap lets most of
// the text through, checking it costs more than it saves (the library's "first word" pattern searches
// nearly twice as fast without it); elsewhere it saves a lot. Which holds is found by timing both on the
// first texts; both give the same matches, so the choice changes only the speed. Only patterns are tried
// whose results cannot differ: nothing that depends on where a call began (backtracking verbs are the only
// thing the optimisations can change), and no required character, whose check is what keeps a pattern like
// (a|b)*c from searching a long text without one at every position.
bool worthTryingWithoutStartOptimisation(const QString& pattern, pcre2_code_16* code)
{
    uint32_t firstType = 0;
    uint32_t lastType = 0;
    const uint8_t* bitmap = nullptr;
    pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    pcre2_pattern_info_16(code, PCRE2_INFO_LASTCODETYPE, &lastType);
    pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTBITMAP, &bitmap);
    return firstType == 0 && lastType == 0 && bitmap && !pattern.contains(QStringLiteral("(*"));
}

// A scanner of the places where the pattern's matches may start, where its reading knows them and PCRE2's own
// search for a start is not quicker: a single first code unit PCRE2 looks for with vector instructions itself.
std::unique_ptr<MatchStartScanner> matchStartScanner(const QString& pattern, pcre2_code_16* code, bool caseless)
{
    uint32_t firstType = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    if (firstType == 1)
        return nullptr;
    std::optional<std::vector<MatchStartShape>> shapes = matchStartShapes(pattern, caseless);
    if (!shapes)
        return nullptr;
    // PCRE2's start bitmap has a bit per code unit below 255 and one for every unit from 255 up: the same buckets.
    std::optional<UnitBuckets> firstUnits;
    const uint8_t* bitmap = nullptr;
    if (firstType == 0 && pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
        firstUnits.emplace();
        for (unsigned unit = 0; unit < 256; ++unit)
            if ((bitmap[unit / 8] >> (unit % 8)) & 1)
                firstUnits->set(unit);
    }
    return MatchStartScanner::create(std::move(*shapes), firstUnits);
}
} // namespace

// The working memory: compile and match contexts, the match data of the whole match and a JIT stack, all
// shared by the matchers of one engine (which search one at a time).
struct Pcre2RegexEngine::Workspace {
    explicit Workspace(const Pcre2Limits& limits)
        : compileContext(pcre2_compile_context_create_16(nullptr))
        , matchContext(pcre2_match_context_create_16(nullptr))
        // Only the whole match is read back; captures and back-references still work inside the search.
        , matchData(pcre2_match_data_create_16(1, nullptr))
    {
        if (!compileContext || !matchContext || !matchData) {
            release();
            throw std::bad_alloc();
        }
        pcre2_set_newline_16(compileContext, PCRE2_NEWLINE_LF);
        pcre2_set_match_limit_16(matchContext, limits.matchLimit);
        pcre2_set_heap_limit_16(matchContext, limits.heapLimitKiB);
        if (limits.useJit && jitSupported()) {
            jitStackMaxBytes = limits.jitStackMaxBytes;
            largeJitStackMaxBytes = limits.largeJitStackMaxBytes;
            jitStack = pcre2_jit_stack_create_16(32 * 1024, limits.jitStackMaxBytes, nullptr);
            if (jitStack)
                pcre2_jit_stack_assign_16(matchContext, nullptr, jitStack);
        }
    }
    ~Workspace() { release(); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The larger JIT stack, made the first time a search runs out of the usual one; none where that fails or where
    // it would be no larger.
    pcre2_jit_stack_16* largeJitStack()
    {
        if (!largeJitStackTried) {
            largeJitStackTried = true;
            if (jitStack && largeJitStackMaxBytes > jitStackMaxBytes)
                largeJitStackMade = pcre2_jit_stack_create_16(32 * 1024, largeJitStackMaxBytes, nullptr);
        }
        return largeJitStackMade;
    }

    void release()
    {
        pcre2_jit_stack_free_16(largeJitStackMade);
        pcre2_jit_stack_free_16(jitStack);
        pcre2_match_data_free_16(matchData);
        pcre2_match_context_free_16(matchContext);
        pcre2_compile_context_free_16(compileContext);
    }

    pcre2_compile_context_16* compileContext;
    pcre2_match_context_16* matchContext;
    pcre2_match_data_16* matchData;
    pcre2_jit_stack_16* jitStack = nullptr;
    size_t jitStackMaxBytes = 0;
    size_t largeJitStackMaxBytes = 0;
    pcre2_jit_stack_16* largeJitStackMade = nullptr;
    bool largeJitStackTried = false;
};

namespace {
// How freely a pattern's search may be cut into calls of the engine (see CallDependence.h).
struct CallCuts {
    // Stretches of start positions may each be a call: nothing moves a call on past the stretch's end.
    bool stretches = true;
    // The whole call is searched again with more text, from its start: what makes it end may lie anywhere in it.
    bool keepCall = false;
    // The form for a call's later start positions, where \G never holds.
    std::unique_ptr<Code> offStart;
};

// A compiled pattern: its form with PCRE2's start-up optimisations and, where it may be quicker, the one
// without, and how to search a text with them.
class Pcre2Matcher final : public RegexMatcher {
public:
    Pcre2Matcher(std::unique_ptr<Code> code, std::unique_ptr<Code> alternative, CallCuts cuts,
                 Pcre2RegexEngine::Workspace& workspace, qsizetype lookBehindReach, std::optional<char16_t> lineUnit,
                 size_t fixedStretch, std::unique_ptr<MatchStartScanner> starts)
        : m_optimised(std::move(code))
        , m_plain(std::move(alternative))
        , m_cuts(std::move(cuts))
        , m_starts(std::move(starts))
        , m_workspace(workspace)
        , m_matchData(workspace.matchData)
        , m_context(workspace.matchContext)
        , m_lookBehindReach(lookBehindReach)
        , m_lineUnit(lineUnit)
        , m_fixedStretch(fixedStretch)
    {
    }
    ~Pcre2Matcher() override { pcre2_match_data_free_16(m_ownMatchData); }

    // Lets the groups of each match be read back: the matcher gets match data of its own, with room for every
    // group of the pattern.
    void readGroups()
    {
        m_ownMatchData = pcre2_match_data_create_from_pattern_16(m_optimised->code, nullptr);
        if (!m_ownMatchData)
            throw std::bad_alloc();
        m_matchData = m_ownMatchData;
        uint32_t captures = 0;
        pcre2_pattern_info_16(m_optimised->code, PCRE2_INFO_CAPTURECOUNT, &captures);
        m_groupCount = static_cast<int>(captures);
        m_readsGroups = true;
    }

    int groupCount() const override { return m_groupCount; }

    std::pair<qsizetype, qsizetype> group(int number) const override
    {
        if (!m_readsGroups || number < 0 || number > m_groupCount)
            return {-1, 0};
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(m_matchData);
        const PCRE2_SIZE start = ovector[2 * number];
        const PCRE2_SIZE end = ovector[2 * number + 1];
        if (start == PCRE2_UNSET || end < start)
            return {-1, 0};
        return {static_cast<qsizetype>(start), static_cast<qsizetype>(end - start)};
    }

    QStringList groupNames() const override
    {
        pcre2_code_16* code = m_optimised->code;
        uint32_t captures = 0;
        uint32_t count = 0;
        uint32_t entrySize = 0;
        PCRE2_SPTR16 table = nullptr;
        pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &captures);
        pcre2_pattern_info_16(code, PCRE2_INFO_NAMECOUNT, &count);
        pcre2_pattern_info_16(code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
        pcre2_pattern_info_16(code, PCRE2_INFO_NAMETABLE, &table);
        QStringList names(static_cast<qsizetype>(captures) + 1);
        for (uint32_t i = 0; i < count && table; ++i) {
            // Each entry: the group's number, then its name ended by a zero.
            const PCRE2_SPTR16 entry = table + static_cast<size_t>(i) * entrySize;
            const auto* name = reinterpret_cast<const char16_t*>(entry + 1);
            if (entry[0] < names.size())
                names[entry[0]] = QString::fromUtf16(name);
        }
        return names;
    }

    qsizetype lookBehindReach() const override { return m_lookBehindReach; }

    void holdFinalLineFeed() { m_holdsFinalLineFeed = true; }

    void setPlainText(std::optional<QString> text) { m_plainText = std::move(text); }
    std::optional<QString> plainText() const override { return m_holdsFinalLineFeed ? std::nullopt : m_plainText; }

    SegmentSearch search(const TextSegment& given, const MatchCallback& onMatch, const std::atomic<bool>* stop) override
    {
        // The line feeds that end the text so far are held back until more text follows, for a pattern that may
        // have a multiline ^: PCRE2's (?m)^ does not match after a line feed that ends its subject, and does not
        // take that for a place where more text could change the match. A match that looks at a line feed then
        // waits for more text. All of them: with one held back, the one before it would end the subject.
        // Where only line feeds are left from the search's place on, it waits for more text as it is.
        TextSegment segment = given;
        if (m_holdsFinalLineFeed && !segment.atTextEnd) {
            const qsizetype from = std::max<qsizetype>(segment.from, 0);
            qsizetype end = segment.text.size();
            while (end > from && segment.text[end - 1] == u'\n')
                --end;
            if (end > 0 && segment.text[end - 1] == u'\n') {
                const qsizetype callStart = std::min(segment.callStart, from);
                return {m_cuts.keepCall ? callStart : from, false, {}, callStart, m_cuts.keepCall};
            }
            segment.text.truncate(end);
        }
        if (!m_plain)
            return searchLines(*m_optimised, segment, onMatch, stop);
        if (m_chosen)
            return searchLines(*m_chosen, segment, onMatch, stop);
        // Trial: the two forms take turns, then the one that took less processor time per code unit searched
        // stays. Only the text a search covered counts (from where it started to the end): a search that goes
        // on near the end of a long text takes little time and must not make its form look quick.
        Code& code = m_trials % 2 == 0 ? *m_optimised : *m_plain;
        const int64_t before = threadCpuNs();
        SegmentSearch outcome = searchLines(code, segment, onMatch, stop);
        code.trialNs += threadCpuNs() - before;
        code.trialUnits += std::max<qsizetype>(segment.text.size() - std::max<qsizetype>(segment.from, 0), 0) + 1;
        ++m_trials;
        const bool enough = m_optimised->trialUnits >= kTrialUnits && m_plain->trialUnits >= kTrialUnits;
        if (enough || m_trials >= kMaxTrials) {
            // a / b < c / d without division: both counts are positive. The optimised form stays either way:
            // it settles the plain one's possible matches (see searchWith).
            if (static_cast<double>(m_plain->trialNs) * static_cast<double>(m_optimised->trialUnits) <
                static_cast<double>(m_optimised->trialNs) * static_cast<double>(m_plain->trialUnits)) {
                m_chosen = m_plain.get();
            } else {
                m_chosen = m_optimised.get();
                m_plain.reset();
            }
        }
        return outcome;
    }

private:
    // Code units each form searches before the choice (a few pieces' worth), or the most turns taken when
    // the texts are short.
    static constexpr int64_t kTrialUnits = 4 * 65536;
    static constexpr int kMaxTrials = 256;

    // searchWith(), looking only at the lines that hold the line unit where the pattern has one (see
    // LineLiteral.h): a line without it holds no match, and no match goes past a line's end. Each such line (with
    // the lines right after it that hold the unit too) is searched as a text that ends with its line feed: no match can
    // take that, so none can reach the end, and the text before the line is still there for \b. Only the last line may
    // hold a match that the text to come completes, and it is searched as before. Only patterns that give the same
    // matches however their search is cut into calls have a line unit.
    SegmentSearch searchLines(const Code& code, const TextSegment& segment, const MatchCallback& onMatch,
                              const std::atomic<bool>* stop)
    {
        if (m_lineUnit) {
            const char16_t* text = segment.text.utf16();
            const qsizetype length = segment.text.size();
            qsizetype offset = std::max<qsizetype>(segment.from, 0);
            while (offset < length) {
                if (stop && stop->load(std::memory_order_relaxed))
                    return {offset, true, {}, offset};
                const qsizetype unitAt = findUnit(text, offset, length, *m_lineUnit);
                if (unitAt < 0) {
                    // No match from offset on; one the text to come may complete starts on the last line.
                    if (segment.atTextEnd)
                        return {length, false, {}, length};
                    const qsizetype lastBreak = findUnitBackward(text, offset, length, u'\n');
                    return searchWith(code, QStringView(text, length), lastBreak < 0 ? offset : lastBreak + 1, segment,
                                      onMatch, stop);
                }
                const qsizetype breakBefore = findUnitBackward(text, offset, unitAt, u'\n');
                const qsizetype lineStart = breakBefore < 0 ? offset : breakBefore + 1;
                qsizetype lineEnd = findUnit(text, unitAt, length, u'\n');
                // The lines after that hold the unit too join this one. Where most lines do (a list of
                // comma-separated values) looking for the lines costs more than it spares: the rest of the
                // text is searched as a whole then.
                int lines = 1;
                while (lineEnd >= 0 && lines < kDenseLines) {
                    const qsizetype nextUnit = findUnit(text, lineEnd + 1, length, *m_lineUnit);
                    if (nextUnit < 0 || findUnit(text, lineEnd + 1, nextUnit, u'\n') >= 0)
                        break;
                    lineEnd = findUnit(text, nextUnit, length, u'\n');
                    ++lines;
                }
                if (lineEnd < 0 || lines >= kDenseLines)
                    return searchWith(code, QStringView(text, length), lineStart, segment, onMatch, stop);
                const TextSegment line{QStringView(text, lineEnd + 1), lineStart, segment.atTextStart, true};
                SegmentSearch outcome = searchWith(code, line.text, lineStart, line, onMatch, stop);
                if (outcome.stopped || !outcome.failure.isEmpty())
                    return outcome;
                offset = lineEnd + 1;
            }
            const qsizetype end = std::max(offset, length);
            return {end, false, {}, end};
        }
        return searchWith(code, segment.text, std::max<qsizetype>(segment.from, 0), segment, onMatch, stop);
    }

    // One call of the engine. A call that runs out of the JIT's stack (deep recursion, as in (?:|(?0).)(?(R)|\z))
    // is made again with the larger stack, and where that runs out too, in the interpreter, whose frames live on
    // the heap: only a search that all three give up on fails. A form whose recursion outgrew the larger stack
    // once runs in the interpreter from then on, since every call would fill both stacks again first (tens of
    // milliseconds each). Its rows are PCRE2's all the same; only where its JIT and interpreter disagree
    // (recursion, in PCRE2 10.42) can the calls before and after that differ.
    int match(const Code& form, PCRE2_SPTR16 subject, PCRE2_SIZE length, PCRE2_SIZE startAt, uint32_t options)
    {
        if (!form.jitted() || form.outgrewJit)
            return pcre2_match_16(form.code, subject, length, startAt, options | PCRE2_NO_JIT, m_matchData, m_context);
        const auto jitMatch = [&] {
            return form.fullCall
                       ? pcre2_match_16(form.code, subject, length, startAt, options, m_matchData, m_context)
                       : pcre2_jit_match_16(form.code, subject, length, startAt, options, m_matchData, m_context);
        };
        int rc = jitMatch();
        if (rc != PCRE2_ERROR_JIT_STACKLIMIT)
            return rc;
        if (pcre2_jit_stack_16* large = m_workspace.largeJitStack()) {
            pcre2_jit_stack_assign_16(m_context, nullptr, large);
            rc = jitMatch();
            pcre2_jit_stack_assign_16(m_context, nullptr, m_workspace.jitStack);
            if (rc != PCRE2_ERROR_JIT_STACKLIMIT)
                return rc;
        }
        form.outgrewJit = true;
        return pcre2_match_16(form.code, subject, length, startAt, options | PCRE2_NO_JIT, m_matchData, m_context);
    }

    // Searches text from from on, with the flags and the call's start that segment gives (its text and from are
    // not read). A search that starts after its call's start goes on inside that call: the call is searched
    // again from its start where that may matter (a \G a look-behind could reach, or a call that must be kept
    // whole), or, further on, with the form in which \G never holds.
    SegmentSearch searchWith(const Code& code, QStringView searched, qsizetype from, const TextSegment& segment,
                             const MatchCallback& onMatch, const std::atomic<bool>* stop)
    {
        const auto subject = reinterpret_cast<PCRE2_SPTR16>(searched.utf16());
        const auto length = static_cast<PCRE2_SIZE>(searched.size());
        // Hard partial matching reports a match that more text could change (a longer repetition, a $ or \b
        // at the end) as partial, so that it is searched again once the text that follows is there.
        const uint32_t options =
            (segment.atTextStart ? 0 : PCRE2_NOTBOL) | (segment.atTextEnd ? 0 : PCRE2_PARTIAL_HARD);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(m_matchData);
        const bool callMatters = m_cuts.keepCall || m_cuts.offStart || code.anchored;
        PCRE2_SIZE stretch = m_fixedStretch > 0 ? m_fixedStretch : kFirstStretch;
        PCRE2_SIZE offset = static_cast<PCRE2_SIZE>(from);
        qsizetype callStart = std::min(segment.callStart, from);
        const auto outcome = [&](qsizetype resumeAt, bool stopped, QString failure) {
            return SegmentSearch{m_cuts.keepCall ? callStart : resumeAt, stopped, std::move(failure), callStart,
                                 m_cuts.keepCall};
        };
        // The clock is read once per stretch that ends without a match, not around every call: a text with
        // a match every few characters would otherwise spend a good part of its time reading the clock. So
        // the time taken also counts the matches found since the last reading, which can only make the next
        // stretch shorter than needed, never longer.
        int64_t since = coarseNowNs();
        if (m_starts)
            m_starts->startText(searched.utf16(), searched.size());
        while (offset <= length) {
            if (stop && stop->load(std::memory_order_relaxed))
                return outcome(static_cast<qsizetype>(offset), true, {});
            // Where a match may start next, and the last place of the stretch of such places from there: the places
            // between cannot start one, so the call may start further on and end its start positions sooner.
            PCRE2_SIZE candidatesEnd = length;
            if (m_starts) {
                const auto [first, last] = m_starts->next(static_cast<qsizetype>(offset));
                offset = static_cast<PCRE2_SIZE>(first);
                candidatesEnd = static_cast<PCRE2_SIZE>(last);
            }
            const Code* form = &code;
            PCRE2_SIZE startAt = offset;
            if (callMatters && static_cast<qsizetype>(offset) != callStart) {
                // Near the call's start a \G there may be seen from a later start position (by a look-behind), so
                // the call is searched again from there, which needs the text a look-behind reaches before it.
                const bool nearCallStart = callStart >= (segment.atTextStart ? 0 : m_lookBehindReach) &&
                                           static_cast<qsizetype>(offset) - callStart <= m_lookBehindReach;
                if (m_cuts.keepCall || nearCallStart) {
                    startAt = static_cast<PCRE2_SIZE>(callStart);
                } else if (code.anchored) {
                    // The call tried its one start position and found nothing: the loop of calls has ended.
                    return outcome(static_cast<qsizetype>(length), false, {});
                } else {
                    form = m_cuts.offStart.get();
                }
            }
            const PCRE2_SIZE lastStart = std::min(
                candidatesEnd, form->anchored || !m_cuts.stretches ? length : std::min(length, offset + stretch));
            pcre2_set_offset_limit_16(m_context, lastStart);
            int rc = match(*form, subject, length, startAt, options);
            // The two forms find the same matches, but the plain one also sees possible matches where the
            // optimised one has ruled a start out (a look-ahead that needs more text at a character no match
            // can begin with). So the optimised form settles them: where a search resumes, and with it the
            // order of rows and the match-length limit, never depends on which form the trial chose.
            if (rc == PCRE2_ERROR_PARTIAL && form == m_plain.get())
                rc = match(*m_optimised, subject, length, startAt, options);
            if (rc == PCRE2_ERROR_PARTIAL)
                return outcome(static_cast<qsizetype>(std::max(ovector[0], offset)), false, {});
            if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
                // A search that more text follows goes without PCRE2's check for a unit every match needs, which
                // rules out the rest of a short text at once ((a+)*b over a line of a's): it may give up where the
                // search of the whole text would not, so it waits for the text that follows, for a piece's length.
                if (!segment.atTextEnd && length - offset < kWaitBeforeGivingUp)
                    return outcome(static_cast<qsizetype>(offset), false, {});
                return outcome(static_cast<qsizetype>(offset), false,
                               QStringLiteral("Matching gave up: ") + pcre2Message(rc));
            }
            if (rc == PCRE2_ERROR_NOMATCH) {
                if (lastStart >= length)
                    return outcome(static_cast<qsizetype>(length), false, {});
                if (m_fixedStretch == 0) {
                    const int64_t now = coarseNowNs();
                    stretch = now - since > kSlowCallNs ? kFirstStretch : std::min(stretch * 4, kLongestStretch);
                    since = now;
                }
                offset = lastStart + 1;
                continue;
            }
            const PCRE2_SIZE end = ovector[1];
            // \K could put the start after the end; such a match is given as empty.
            const PCRE2_SIZE start = std::min(ovector[0], end);
            onMatch(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
            // The next call starts at the end of the match, one code unit further after an empty one. The guard
            // keeps the search moving whatever the engine gives back.
            offset = end == start || end <= offset ? std::max(end, offset) + 1 : end;
            callStart = static_cast<qsizetype>(offset);
        }
        return outcome(static_cast<qsizetype>(offset), false, {});
    }

    std::unique_ptr<Code> m_optimised; // the form with PCRE2's start-up optimisations
    std::unique_ptr<Code> m_plain;     // the form without them, while on trial or once chosen
    Code* m_chosen = nullptr;          // the form the trial chose; none while it goes on
    int m_trials = 0;
    CallCuts m_cuts;
    std::unique_ptr<MatchStartScanner> m_starts; // where matches may start, for a pattern the reading knows
    Pcre2RegexEngine::Workspace& m_workspace;
    pcre2_match_data_16* m_matchData;
    pcre2_match_data_16* m_ownMatchData = nullptr;
    pcre2_match_context_16* m_context;
    qsizetype m_lookBehindReach;
    std::optional<char16_t> m_lineUnit;
    size_t m_fixedStretch;
    bool m_holdsFinalLineFeed = false;
    std::optional<QString> m_plainText;
    bool m_readsGroups = false;
    int m_groupCount = 0;
};
} // namespace

Pcre2RegexEngine::Pcre2RegexEngine(const Pcre2Limits& limits, const Pcre2Options& options)
    : m_limits(limits)
    , m_options(options)
    , m_workspace(std::make_unique<Workspace>(limits))
{
}

Pcre2RegexEngine::~Pcre2RegexEngine() = default;

bool Pcre2RegexEngine::jitSupported()
{
    uint32_t supported = 0;
    return pcre2_config_16(PCRE2_CONFIG_JIT, &supported) >= 0 && supported != 0;
}

RegexEngine::Compiled Pcre2RegexEngine::compile(const QString& pattern)
{
    // Caseless matching folds only ASCII letters unless Unicode properties are on; with them every letter
    // folds, and \w, \d and \b take Unicode letters and digits too.
    // Code-unit mode: a (*UTF) at the start of a pattern is refused, since a text may hold half a pair.
    // The offset limit lets a search be cut into stretches of start positions (see searchWith()).
    const uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_USE_OFFSET_LIMIT | PCRE2_NEVER_UTF |
                             (m_options.caseless ? PCRE2_CASELESS | PCRE2_UCP : 0);
    const auto compileText = [&](const QString& text, uint32_t extra, int& errorCode, PCRE2_SIZE& errorOffset) {
        // constData(), not utf16(): utf16() reallocates a literal's text to end it with a null, which would
        // change a QString that the look-ahead threads share.
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(text.constData()), static_cast<size_t>(text.size()),
                                options | extra, &errorCode, &errorOffset, m_workspace->compileContext);
    };
    // What depends on where a call began keeps the search from being cut where that could change a match. The
    // backtracking verbs run in the interpreter, PCRE2's own definition of them: its JIT (10.42) may stop a
    // search with (*SKIP) early where the interpreter goes on, and differently with and without partial matching.
    // So does a pattern on which the JIT's matches depend on the start positions a call tried before (see
    // JitFaults.h), or it goes without the start-up optimisations that make them so, and a back-reference under
    // Unicode caseless matching ((*UCP) or the engine's caseless option).
    const CallDependence dependence = callDependence(pattern);
    const JitFaults faults = jitFaults(pattern);
    const bool unicodeCaseless = m_options.caseless || pattern.contains(QLatin1String("UCP)"));
    const bool useJit = m_workspace->jitStack != nullptr && !dependence.movesOn && !dependence.commits &&
                        !faults.staleCaptures && !(unicodeCaseless && faults.backReference);
    // A pattern that starts with .* is tried only at the text's start and after line feeds, which (*THEN) makes
    // unsound (PCRE2 turns that off for (*SKIP) and (*PRUNE) itself): the rows would depend on where calls begin.
    const uint32_t soundOptions = (useJit && faults.skippedStarts ? PCRE2_NO_START_OPTIMIZE : 0) |
                                  (dependence.movesOn ? PCRE2_NO_DOTSTAR_ANCHOR : 0);
    // A pattern PCRE2's start-up optimisations would lose matches of goes without them (see StartOptimisation.h).
    const auto compileSound = [&](const QString& text, int& errorCode, PCRE2_SIZE& errorOffset) {
        pcre2_code_16* code = compileText(text, soundOptions, errorCode, errorOffset);
        if (code && (soundOptions & PCRE2_NO_START_OPTIMIZE) == 0 && startOptimisationMisleads(text, code)) {
            if (pcre2_code_16* plain =
                    compileText(text, soundOptions | PCRE2_NO_START_OPTIMIZE, errorCode, errorOffset)) {
                pcre2_code_free_16(code);
                code = plain;
            }
        }
        return code;
    };
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_16* compiled = compileSound(pattern, errorCode, errorOffset);
    if (!compiled) {
        return {nullptr,
                QStringLiteral("Syntax error in regular expression at position %1: %2")
                    .arg(errorOffset)
                    .arg(pcre2Message(errorCode)),
                static_cast<qsizetype>(errorOffset)};
    }
    const bool fullCall = pattern.contains(QLatin1String("(*NOTEMPTY"));
    auto main = std::make_unique<Code>(compiled, useJit, fullCall);
    // Each look-behind moves back at most the longest one's length, and nested ones add up; one more
    // character for a \b or ^ at its far end and one so that the kept text never begins where a look-behind
    // could take it for the start of the whole text.
    uint32_t maxLookBehind = 0;
    pcre2_pattern_info_16(compiled, PCRE2_INFO_MAXLOOKBEHIND, &maxLookBehind);
    const qsizetype reach = static_cast<qsizetype>(lookBehindCount(pattern)) * maxLookBehind + 2;

    CallCuts cuts;
    if (dependence.startAssertion && dependence.withoutStartAssertion && !dependence.commits) {
        int ignoredCode = 0;
        PCRE2_SIZE ignoredOffset = 0;
        if (pcre2_code_16* offStart = compileSound(*dependence.withoutStartAssertion, ignoredCode, ignoredOffset))
            cuts.offStart = std::make_unique<Code>(offStart, useJit, fullCall);
    }
    cuts.keepCall = dependence.commits || (dependence.startAssertion && !cuts.offStart);
    cuts.stretches = !dependence.movesOn && !cuts.keepCall;

    std::unique_ptr<Code> alternative;
    std::optional<char16_t> lineUnit;
    std::unique_ptr<MatchStartScanner> starts;
    if (!dependence.any() && !main->anchored) {
        if (m_limits.skipStarts)
            starts = matchStartScanner(pattern, compiled, m_options.caseless);
        if (!starts && m_limits.tryWithoutStartOptimisation && worthTryingWithoutStartOptimisation(pattern, compiled)) {
            if (pcre2_code_16* plain = compileText(pattern, PCRE2_NO_START_OPTIMIZE, errorCode, errorOffset))
                alternative = std::make_unique<Code>(plain, useJit, fullCall);
        }
        if (m_limits.skipLines) {
            // . takes a line feed only where a line feed is not a newline.
            uint32_t newline = 0;
            pcre2_pattern_info_16(compiled, PCRE2_INFO_NEWLINE, &newline);
            const bool dotTakesLineFeed =
                newline != PCRE2_NEWLINE_LF && newline != PCRE2_NEWLINE_ANYCRLF && newline != PCRE2_NEWLINE_ANY;
            lineUnit = lineLiteral(pattern, dotTakesLineFeed);
        }
    }
    auto matcher =
        std::make_unique<Pcre2Matcher>(std::move(main), std::move(alternative), std::move(cuts), *m_workspace, reach,
                                       lineUnit, m_limits.fixedStretch, std::move(starts));
    if (m_options.readGroups)
        matcher->readGroups();
    uint32_t allOptions = 0;
    pcre2_pattern_info_16(compiled, PCRE2_INFO_ALLOPTIONS, &allOptions);
    if (pattern.contains(QLatin1Char('^')) &&
        ((allOptions & PCRE2_MULTILINE) != 0 || maySetOption(pattern, QLatin1Char('m'))))
        matcher->holdFinalLineFeed();
    // Caseless matching makes a text match others too.
    if (!m_options.caseless)
        matcher->setPlainText(plainText(pattern));
    return {std::move(matcher), {}};
}
