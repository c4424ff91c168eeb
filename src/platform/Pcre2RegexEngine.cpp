#include "platform/Pcre2RegexEngine.h"

#include <pcre2.h>

#include <algorithm>
#include <ctime>
#include <new>

namespace {
// Start positions one call may try before the stop flag is looked at again. Stretches begin small and
// grow while calls stay quick, so a slow search is stopped within a fraction of a second, while the extra
// calls on ordinary text cost nothing measurable. The clock only sizes the stretches: the matches are the
// same whatever it reads.
constexpr PCRE2_SIZE kFirstStretch = 64;
constexpr PCRE2_SIZE kLongestStretch = 4096;
constexpr int64_t kSlowCallNs = 10'000'000;

QString pcre2Message(int code)
{
    PCRE2_UCHAR16 buffer[256];
    const int length = pcre2_get_error_message_16(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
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
    for (const QString& opener : {QStringLiteral("(?<="), QStringLiteral("(?<!"), QStringLiteral("lookbehind:"),
                                  QStringLiteral("(*plb:"), QStringLiteral("(*nlb:"), QStringLiteral("(*naplb:")})
        count += static_cast<int>(pattern.count(opener));
    return count;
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

// One compiled form of a pattern, for whole texts and for pieces of one.
struct Code {
    explicit Code(pcre2_code_16* compiled, bool useJit)
        : code(compiled)
        , jitted(useJit && jitCompiled(compiled))
    {
        uint32_t options = 0;
        pcre2_pattern_info_16(code, PCRE2_INFO_ALLOPTIONS, &options);
        anchored = (options & PCRE2_ANCHORED) != 0;
    }
    ~Code() { pcre2_code_free_16(code); }
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;

    pcre2_code_16* code;
    bool jitted;            // a pattern the JIT cannot take (too large, no JIT here) runs in the interpreter
    bool anchored;          // one start position per call, so no stretches are needed
    int64_t trialNs = 0;    // processor time of its trial searches
    int64_t trialUnits = 0; // code units those searches covered
};

// Whether a pattern may also run without PCRE2's start-up optimisations. Where a start bitmap lets most of
// the text through, checking it costs more than it saves (the library's "first word" pattern searches
// nearly twice as fast without it); elsewhere it saves a lot. Which holds is found by timing both on the
// first texts; both give the same matches, so the choice changes only the speed. Only patterns are tried
// whose results cannot differ: no backtracking verbs (the only thing the optimisations can change), and no
// required character, whose check is what keeps a pattern like (a|b)*c from searching a long text without
// one at every position.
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

// Processor time of the calling thread: a trial is not thrown off when the thread is preempted.
int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class Pcre2Matcher final : public RegexMatcher {
public:
    Pcre2Matcher(std::unique_ptr<Code> code, std::unique_ptr<Code> alternative, pcre2_match_data_16* matchData,
                 pcre2_match_context_16* context, qsizetype lookBehindReach)
        : m_code(std::move(code))
        , m_alternative(std::move(alternative))
        , m_matchData(matchData)
        , m_context(context)
        , m_lookBehindReach(lookBehindReach)
    {
    }
    ~Pcre2Matcher() override { pcre2_match_data_free_16(m_ownMatchData); }

    // Gives the matcher match data of its own, with room for every group of the pattern.
    void readGroups()
    {
        m_ownMatchData = pcre2_match_data_create_from_pattern_16(m_code->code, nullptr);
        if (!m_ownMatchData)
            throw std::bad_alloc();
        m_matchData = m_ownMatchData;
        uint32_t captures = 0;
        pcre2_pattern_info_16(m_code->code, PCRE2_INFO_CAPTURECOUNT, &captures);
        m_groupCount = static_cast<int>(captures);
    }

    int groupCount() const override { return m_groupCount; }

    std::pair<qsizetype, qsizetype> group(int number) const override
    {
        if (number < 0 || number > m_groupCount)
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
        uint32_t captures = 0;
        uint32_t count = 0;
        uint32_t entrySize = 0;
        PCRE2_SPTR16 table = nullptr;
        pcre2_pattern_info_16(m_code->code, PCRE2_INFO_CAPTURECOUNT, &captures);
        pcre2_pattern_info_16(m_code->code, PCRE2_INFO_NAMECOUNT, &count);
        pcre2_pattern_info_16(m_code->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
        pcre2_pattern_info_16(m_code->code, PCRE2_INFO_NAMETABLE, &table);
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

    SegmentSearch search(const TextSegment& segment, const MatchCallback& onMatch,
                         const std::atomic<bool>* stop) override
    {
        if (!m_alternative)
            return searchWith(*m_code, segment, onMatch, stop);
        // Trial: the two forms take turns, then the one that took less processor time per code unit searched
        // stays. Only the text a search covered counts (from where it started to the end): a search that goes
        // on near the end of a long text takes little time and must not make its form look quick.
        Code& code = m_trials % 2 == 0 ? *m_code : *m_alternative;
        const int64_t before = threadCpuNs();
        SegmentSearch outcome = searchWith(code, segment, onMatch, stop);
        code.trialNs += threadCpuNs() - before;
        code.trialUnits += std::max<qsizetype>(segment.text.size() - std::max<qsizetype>(segment.from, 0), 0) + 1;
        ++m_trials;
        const bool enough = m_code->trialUnits >= kTrialUnits && m_alternative->trialUnits >= kTrialUnits;
        if (enough || m_trials >= kMaxTrials) {
            // a / b < c / d without division: both counts are positive.
            if (static_cast<double>(m_alternative->trialNs) * static_cast<double>(m_code->trialUnits) <
                static_cast<double>(m_code->trialNs) * static_cast<double>(m_alternative->trialUnits))
                m_code.swap(m_alternative);
            m_alternative.reset();
        }
        return outcome;
    }

private:
    // Code units each form searches before the choice (a few pieces' worth), or the most turns taken when
    // the texts are short.
    static constexpr int64_t kTrialUnits = 4 * 65536;
    static constexpr int kMaxTrials = 256;

    SegmentSearch searchWith(const Code& code, const TextSegment& segment, const MatchCallback& onMatch,
                             const std::atomic<bool>* stop)
    {
        const auto* subject = reinterpret_cast<PCRE2_SPTR16>(segment.text.utf16());
        const auto length = static_cast<PCRE2_SIZE>(segment.text.size());
        // Hard partial matching reports a match that more text could change (a longer repetition, a $ or \b
        // at the end) as partial, so that it is searched again once the text that follows is there.
        const uint32_t options =
            (segment.atTextStart ? 0 : PCRE2_NOTBOL) | (segment.atTextEnd ? 0 : PCRE2_PARTIAL_HARD);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(m_matchData);
        PCRE2_SIZE stretch = kFirstStretch;
        PCRE2_SIZE offset = static_cast<PCRE2_SIZE>(std::max<qsizetype>(segment.from, 0));
        // The clock is read once per stretch that ends without a match, not around every call: a text with
        // a match every few characters would otherwise spend a good part of its time reading the clock. So
        // the time taken also counts the matches found since the last reading, which can only make the next
        // stretch shorter than needed, never longer.
        int64_t since = coarseNowNs();
        while (offset <= length) {
            if (stop && stop->load(std::memory_order_relaxed))
                return {static_cast<qsizetype>(offset), true, {}};
            const PCRE2_SIZE lastStart = code.anchored ? length : std::min(length, offset + stretch);
            pcre2_set_offset_limit_16(m_context, lastStart);
            const int rc = code.jitted
                               ? pcre2_jit_match_16(code.code, subject, length, offset, options, m_matchData, m_context)
                               : pcre2_match_16(code.code, subject, length, offset, options, m_matchData, m_context);
            if (rc == PCRE2_ERROR_PARTIAL)
                return {static_cast<qsizetype>(std::max(ovector[0], offset)), false, {}};
            if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
                return {static_cast<qsizetype>(offset), false, QStringLiteral("Matching gave up: ") + pcre2Message(rc)};
            if (rc == PCRE2_ERROR_NOMATCH) {
                if (lastStart >= length)
                    return {static_cast<qsizetype>(length), false, {}};
                const int64_t now = coarseNowNs();
                stretch = now - since > kSlowCallNs ? kFirstStretch : std::min(stretch * 4, kLongestStretch);
                since = now;
                offset = lastStart + 1;
                continue;
            }
            const PCRE2_SIZE end = ovector[1];
            // \K could put the start after the end; such a match is given as empty.
            const PCRE2_SIZE start = std::min(ovector[0], end);
            onMatch(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
            // ECMAScript global matching: go on at the end of the match, one unit further after an empty
            // one. The guard keeps the search moving whatever the engine gives back.
            offset = end == start || end <= offset ? std::max(end, offset) + 1 : end;
        }
        return {static_cast<qsizetype>(offset), false, {}};
    }

    std::unique_ptr<Code> m_code;
    std::unique_ptr<Code> m_alternative; // the form without start-up optimisations, while on trial
    int m_trials = 0;
    pcre2_match_data_16* m_matchData;
    pcre2_match_data_16* m_ownMatchData = nullptr;
    int m_groupCount = 0;
    pcre2_match_context_16* m_context;
    qsizetype m_lookBehindReach;
};
} // namespace

Pcre2RegexEngine::Pcre2RegexEngine(const Pcre2Limits& limits, const Pcre2Options& options)
    : m_limits(limits)
    , m_options(options)
{
    m_compileContext = pcre2_compile_context_create_16(nullptr);
    m_matchContext = pcre2_match_context_create_16(nullptr);
    // Only the whole match is read back; captures and back-references still work inside the search.
    m_matchData = pcre2_match_data_create_16(1, nullptr);
    if (!m_compileContext || !m_matchContext || !m_matchData) {
        pcre2_match_data_free_16(m_matchData);
        pcre2_match_context_free_16(m_matchContext);
        pcre2_compile_context_free_16(m_compileContext);
        throw std::bad_alloc();
    }
    pcre2_set_newline_16(m_compileContext, PCRE2_NEWLINE_LF);
    pcre2_set_match_limit_16(m_matchContext, m_limits.matchLimit);
    pcre2_set_heap_limit_16(m_matchContext, m_limits.heapLimitKiB);
    if (m_limits.useJit && jitSupported()) {
        m_jitStack = pcre2_jit_stack_create_16(32 * 1024, m_limits.jitStackMaxBytes, nullptr);
        if (m_jitStack)
            pcre2_jit_stack_assign_16(m_matchContext, nullptr, m_jitStack);
    }
}

Pcre2RegexEngine::~Pcre2RegexEngine()
{
    pcre2_jit_stack_free_16(m_jitStack);
    pcre2_match_data_free_16(m_matchData);
    pcre2_match_context_free_16(m_matchContext);
    pcre2_compile_context_free_16(m_compileContext);
}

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
    // The offset limit lets a search be cut into stretches of start positions (see search()).
    const uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_USE_OFFSET_LIMIT |
                             (m_options.caseless ? PCRE2_CASELESS | PCRE2_UCP : 0);
    const auto compileWith = [&](uint32_t extra, int& errorCode, PCRE2_SIZE& errorOffset) {
        // constData(), not utf16(): utf16() reallocates a literal's text to end it with a null, which would
        // change a QString that the look-ahead threads share.
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.constData()),
                                static_cast<PCRE2_SIZE>(pattern.size()), options | extra, &errorCode, &errorOffset,
                                m_compileContext);
    };
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_16* code = compileWith(0, errorCode, errorOffset);
    if (!code) {
        return {nullptr, QStringLiteral("Syntax error in regular expression at position %1: %2")
                             .arg(errorOffset)
                             .arg(pcre2Message(errorCode))};
    }
    // Each look-behind moves back at most the longest one's length, and nested ones add up; one more unit
    // for a \b or ^ at its far end and one so that the kept text never begins where a look-behind could
    // take it for the start of the whole text.
    uint32_t maxLookBehind = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_MAXLOOKBEHIND, &maxLookBehind);
    const qsizetype reach = static_cast<qsizetype>(lookBehindCount(pattern)) * maxLookBehind + 2;
    const bool useJit = m_jitStack != nullptr;
    auto main = std::make_unique<Code>(code, useJit);
    std::unique_ptr<Code> alternative;
    if (m_limits.tryWithoutStartOptimisation && worthTryingWithoutStartOptimisation(pattern, code)) {
        if (pcre2_code_16* plain = compileWith(PCRE2_NO_START_OPTIMIZE, errorCode, errorOffset))
            alternative = std::make_unique<Code>(plain, useJit);
    }
    auto matcher =
        std::make_unique<Pcre2Matcher>(std::move(main), std::move(alternative), m_matchData, m_matchContext, reach);
    if (m_options.readGroups)
        matcher->readGroups();
    return {std::move(matcher), {}};
}
