#include "platform/Pcre2RegexEngine.h"

#include <pcre2.h>

#include <algorithm>
#include <ctime>
#include <new>

namespace {
// Start positions one call may try before the time budget is looked at again. Stretches begin small and
// grow while calls stay quick, so a quadratic search is caught within a fraction of a second over the
// budget, while the extra calls on ordinary text cost nothing measurable.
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

// The coarse clock costs a few nanoseconds; its resolution of a few milliseconds is plenty for a budget
// of a second.
int64_t coarseNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class Pcre2Matcher final : public RegexMatcher {
public:
    Pcre2Matcher(pcre2_code_16* code, bool jitted, pcre2_match_data_16* matchData, pcre2_match_context_16* context,
                 int budgetMs)
        : m_code(code)
        , m_jitted(jitted)
        , m_matchData(matchData)
        , m_context(context)
        , m_budgetNs(static_cast<int64_t>(budgetMs) * 1'000'000)
    {
        uint32_t options = 0;
        pcre2_pattern_info_16(m_code, PCRE2_INFO_ALLOPTIONS, &options);
        // An anchored pattern tries one start position per call, so it needs no stretches.
        m_anchored = (options & PCRE2_ANCHORED) != 0;
    }
    ~Pcre2Matcher() override { pcre2_code_free_16(m_code); }

    QString forEachMatch(QStringView text, const MatchCallback& onMatch) override
    {
        const auto* subject = reinterpret_cast<PCRE2_SPTR16>(text.utf16());
        const auto length = static_cast<PCRE2_SIZE>(text.size());
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(m_matchData);
        PCRE2_SIZE stretch = kFirstStretch;
        int64_t spentNs = 0;
        PCRE2_SIZE offset = 0;
        while (offset <= length) {
            const PCRE2_SIZE lastStart = m_anchored ? length : std::min(length, offset + stretch);
            pcre2_set_offset_limit_16(m_context, lastStart);
            const int64_t before = coarseNowNs();
            const int rc = m_jitted ? pcre2_jit_match_16(m_code, subject, length, offset, 0, m_matchData, m_context)
                                    : pcre2_match_16(m_code, subject, length, offset, 0, m_matchData, m_context);
            const int64_t took = coarseNowNs() - before;
            spentNs += took;
            if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
                return QStringLiteral("Matching gave up: ") + pcre2Message(rc);
            if (spentNs > m_budgetNs)
                return QStringLiteral("Matching gave up: time limit exceeded");
            if (rc == PCRE2_ERROR_NOMATCH) {
                if (lastStart >= length)
                    return {};
                stretch = took > kSlowCallNs ? kFirstStretch : std::min(stretch * 4, kLongestStretch);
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
        return {};
    }

private:
    pcre2_code_16* m_code;
    bool m_jitted;
    bool m_anchored = false;
    pcre2_match_data_16* m_matchData;
    pcre2_match_context_16* m_context;
    int64_t m_budgetNs;
};
} // namespace

Pcre2RegexEngine::Pcre2RegexEngine(const Pcre2Limits& limits)
    : m_limits(limits)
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
    // Code-unit mode: a (*UTF) at the start of a pattern is refused, since a text may hold half a pair.
    // The offset limit lets a search be cut into stretches of start positions (see forEachMatch).
    const uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_USE_OFFSET_LIMIT;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_16* code =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), static_cast<PCRE2_SIZE>(pattern.size()),
                         options, &errorCode, &errorOffset, m_compileContext);
    if (!code) {
        return {nullptr, QStringLiteral("Syntax error in regular expression at position %1: %2")
                             .arg(errorOffset)
                             .arg(pcre2Message(errorCode))};
    }
    // A pattern the JIT cannot take (too large, no JIT on this machine) runs in the interpreter.
    const bool jitted = m_jitStack && pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE) == 0;
    return {std::make_unique<Pcre2Matcher>(code, jitted, m_matchData, m_matchContext, m_limits.searchBudgetMs), {}};
}
