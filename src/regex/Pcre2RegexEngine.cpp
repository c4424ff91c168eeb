#include "regex/Pcre2RegexEngine.h"

#include <pcre2.h>

#include "regex/LineLiteral.h"

#include <algorithm>
#include <ctime>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <type_traits>

namespace {
// The functions and types of PCRE2's library for one code-unit width, so that one code serves both.
template <int Width> struct Pcre2Api;

#define QUARROW_PCRE2_API(W)                                                                                           \
    template <> struct Pcre2Api<W> {                                                                                   \
        using Code = pcre2_code_##W;                                                                                   \
        using MatchData = pcre2_match_data_##W;                                                                        \
        using MatchContext = pcre2_match_context_##W;                                                                  \
        using CompileContext = pcre2_compile_context_##W;                                                              \
        using JitStack = pcre2_jit_stack_##W;                                                                          \
        using Subject = PCRE2_SPTR##W;                                                                                 \
        static constexpr auto compile = pcre2_compile_##W;                                                             \
        static constexpr auto codeFree = pcre2_code_free_##W;                                                          \
        static constexpr auto jitCompile = pcre2_jit_compile_##W;                                                      \
        static constexpr auto patternInfo = pcre2_pattern_info_##W;                                                    \
        static constexpr auto match = pcre2_match_##W;                                                                 \
        static constexpr auto jitMatch = pcre2_jit_match_##W;                                                          \
        static constexpr auto matchDataCreate = pcre2_match_data_create_##W;                                           \
        static constexpr auto matchDataFromPattern = pcre2_match_data_create_from_pattern_##W;                         \
        static constexpr auto matchDataFree = pcre2_match_data_free_##W;                                               \
        static constexpr auto ovector = pcre2_get_ovector_pointer_##W;                                                 \
        static constexpr auto setOffsetLimit = pcre2_set_offset_limit_##W;                                             \
        static constexpr auto compileContextCreate = pcre2_compile_context_create_##W;                                 \
        static constexpr auto compileContextFree = pcre2_compile_context_free_##W;                                     \
        static constexpr auto matchContextCreate = pcre2_match_context_create_##W;                                     \
        static constexpr auto matchContextFree = pcre2_match_context_free_##W;                                         \
        static constexpr auto setNewline = pcre2_set_newline_##W;                                                      \
        static constexpr auto setMatchLimit = pcre2_set_match_limit_##W;                                               \
        static constexpr auto setHeapLimit = pcre2_set_heap_limit_##W;                                                 \
        static constexpr auto jitStackCreate = pcre2_jit_stack_create_##W;                                             \
        static constexpr auto jitStackAssign = pcre2_jit_stack_assign_##W;                                             \
        static constexpr auto jitStackFree = pcre2_jit_stack_free_##W;                                                 \
    };
QUARROW_PCRE2_API(8)
QUARROW_PCRE2_API(16)
#undef QUARROW_PCRE2_API

// Start positions one call may try before the stop flag is looked at again. Stretches begin small and
// grow while calls stay quick, so a slow search is stopped within a fraction of a second, while the extra
// calls on ordinary text cost nothing measurable. The clock only sizes the stretches: the matches are the
// same whatever it reads.
constexpr PCRE2_SIZE kFirstStretch = 64;
constexpr PCRE2_SIZE kLongestStretch = 4096;
constexpr int64_t kSlowCallNs = 10'000'000;
// Lines in a row that hold a pattern's line unit (see Form::searchLines) after which the rest of a text is
// searched as a whole.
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
    for (const QString& opener : {QStringLiteral("(?<="), QStringLiteral("(?<!"), QStringLiteral("lookbehind:"),
                                  QStringLiteral("(*plb:"), QStringLiteral("(*nlb:"), QStringLiteral("(*naplb:")})
        count += static_cast<int>(pattern.count(opener));
    return count;
}

// Whether the pattern may turn on caseless matching itself: an option setting such as (?i) or (?xi:, or one
// that turns it off, which is as rare; an "i" among letters after "(?" in a class or \Q..\E is counted too,
// which only costs that pattern its UTF-8 form.
bool setsCaselessInline(const QString& pattern)
{
    for (qsizetype at = pattern.indexOf(QLatin1String("(?")); at >= 0;
         at = pattern.indexOf(QLatin1String("(?"), at + 2)) {
        for (qsizetype i = at + 2; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (c == QLatin1Char('i'))
                return true;
            if (!(c.isLetter() && c.unicode() < 0x80) && c != QLatin1Char('^') && c != QLatin1Char('-'))
                break;
        }
    }
    return false;
}

// Whether the text holds a surrogate that is not one half of a pair, which UTF-8 cannot carry.
bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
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
template <int W> bool jitCompiled(typename Pcre2Api<W>::Code* code)
{
    using Api = Pcre2Api<W>;
    if (Api::jitCompile(code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) != 0)
        return false;
    size_t jitSize = 0;
    return Api::patternInfo(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
}

// One compiled form of a pattern, for whole texts and for pieces of one.
template <int W> struct Code {
    using Api = Pcre2Api<W>;
    explicit Code(typename Api::Code* compiled, bool useJit)
        : code(compiled)
        , jitted(useJit && jitCompiled<W>(compiled))
    {
        uint32_t options = 0;
        Api::patternInfo(code, PCRE2_INFO_ALLOPTIONS, &options);
        anchored = (options & PCRE2_ANCHORED) != 0;
    }
    ~Code() { Api::codeFree(code); }
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;

    typename Api::Code* code;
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
template <int W> bool worthTryingWithoutStartOptimisation(const QString& pattern, typename Pcre2Api<W>::Code* code)
{
    using Api = Pcre2Api<W>;
    uint32_t firstType = 0;
    uint32_t lastType = 0;
    const uint8_t* bitmap = nullptr;
    Api::patternInfo(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    Api::patternInfo(code, PCRE2_INFO_LASTCODETYPE, &lastType);
    Api::patternInfo(code, PCRE2_INFO_FIRSTBITMAP, &bitmap);
    return firstType == 0 && lastType == 0 && bitmap && !pattern.contains(QStringLiteral("(*"));
}

// The first position at or after at where a character starts: in UTF-8 the bytes that go on a character
// are skipped, in UTF-16 code-unit mode every unit is a start.
template <typename Unit> PCRE2_SIZE characterStart(const Unit* subject, PCRE2_SIZE length, PCRE2_SIZE at)
{
    if constexpr (sizeof(Unit) == 1) {
        while (at < length && (static_cast<unsigned char>(subject[at]) & 0xC0) == 0x80)
            ++at;
    }
    Q_UNUSED(subject);
    Q_UNUSED(length);
    return at;
}
} // namespace

// The working memory of one library: compile and match contexts, the match data of the whole match and a
// JIT stack, all shared by the matchers of one engine (which search one at a time).
template <int W> struct Pcre2RegexEngine::Workspace {
    using Api = Pcre2Api<W>;
    Workspace(const Pcre2Limits& limits)
        : compileContext(Api::compileContextCreate(nullptr))
        , matchContext(Api::matchContextCreate(nullptr))
        // Only the whole match is read back; captures and back-references still work inside the search.
        , matchData(Api::matchDataCreate(1, nullptr))
    {
        if (!compileContext || !matchContext || !matchData) {
            release();
            throw std::bad_alloc();
        }
        Api::setNewline(compileContext, PCRE2_NEWLINE_LF);
        Api::setMatchLimit(matchContext, limits.matchLimit);
        Api::setHeapLimit(matchContext, limits.heapLimitKiB);
        if (limits.useJit && jitSupported()) {
            jitStack = Api::jitStackCreate(32 * 1024, limits.jitStackMaxBytes, nullptr);
            if (jitStack)
                Api::jitStackAssign(matchContext, nullptr, jitStack);
        }
    }
    ~Workspace() { release(); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    void release()
    {
        Api::jitStackFree(jitStack);
        Api::matchDataFree(matchData);
        Api::matchContextFree(matchContext);
        Api::compileContextFree(compileContext);
    }

    typename Api::CompileContext* compileContext;
    typename Api::MatchContext* matchContext;
    typename Api::MatchData* matchData;
    typename Api::JitStack* jitStack = nullptr;
};

namespace {
// A pattern compiled for one library: its form with start-up optimisations and, where it may be quicker,
// the one without, and how to search a text with them.
template <int W> class Form {
public:
    using Api = Pcre2Api<W>;
    using Unit = std::conditional_t<W == 8, char, char16_t>;

    Form(std::unique_ptr<Code<W>> code, std::unique_ptr<Code<W>> alternative, Pcre2RegexEngine::Workspace<W>& workspace,
         qsizetype lookBehindReach, std::optional<char16_t> lineUnit)
        : m_optimised(std::move(code))
        , m_plain(std::move(alternative))
        , m_matchData(workspace.matchData)
        , m_context(workspace.matchContext)
        , m_lookBehindReach(lookBehindReach)
        , m_lineUnit(lineUnit)
    {
    }
    ~Form() { Api::matchDataFree(m_ownMatchData); }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    typename Api::Code* code() const { return m_optimised->code; }
    qsizetype lookBehindReach() const { return m_lookBehindReach; }

    // Gives the form match data of its own, with room for every group of the pattern.
    void readGroups()
    {
        m_ownMatchData = Api::matchDataFromPattern(m_optimised->code, nullptr);
        if (!m_ownMatchData)
            throw std::bad_alloc();
        m_matchData = m_ownMatchData;
    }

    std::pair<qsizetype, qsizetype> group(int number) const
    {
        const PCRE2_SIZE* ovector = Api::ovector(m_matchData);
        const PCRE2_SIZE start = ovector[2 * number];
        const PCRE2_SIZE end = ovector[2 * number + 1];
        if (start == PCRE2_UNSET || end < start)
            return {-1, 0};
        return {static_cast<qsizetype>(start), static_cast<qsizetype>(end - start)};
    }

    template <typename View>
    SegmentSearch search(const BasicTextSegment<View>& segment, const MatchCallback& onMatch,
                         const std::atomic<bool>* stop)
    {
        if (!m_plain)
            return searchLines(*m_optimised, segment, onMatch, stop);
        if (m_chosen)
            return searchLines(*m_chosen, segment, onMatch, stop);
        // Trial: the two forms take turns, then the one that took less processor time per code unit searched
        // stays. Only the text a search covered counts (from where it started to the end): a search that goes
        // on near the end of a long text takes little time and must not make its form look quick.
        Code<W>& code = m_trials % 2 == 0 ? *m_optimised : *m_plain;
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
    // hold a match that the text to come completes, and it is searched as before.
    template <typename View>
    SegmentSearch searchLines(const Code<W>& code, const BasicTextSegment<View>& segment, const MatchCallback& onMatch,
                              const std::atomic<bool>* stop)
    {
        if constexpr (W == 16) {
            if (m_lineUnit) {
                const char16_t* text = segment.text.utf16();
                const qsizetype length = segment.text.size();
                qsizetype offset = std::max<qsizetype>(segment.from, 0);
                while (offset < length) {
                    if (stop && stop->load(std::memory_order_relaxed))
                        return {offset, true, {}};
                    const qsizetype unitAt = findUnit(text, offset, length, *m_lineUnit);
                    if (unitAt < 0) {
                        // No match from offset on; one the text to come may complete starts on the last line.
                        if (segment.atTextEnd)
                            return {length, false, {}};
                        const qsizetype lastBreak = findUnitBackward(text, offset, length, u'\n');
                        return searchWith(code, View(text, length), lastBreak < 0 ? offset : lastBreak + 1, segment,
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
                        return searchWith(code, View(text, length), lineStart, segment, onMatch, stop);
                    BasicTextSegment<View> line{View(text, lineEnd + 1), lineStart, segment.atTextStart, true};
                    SegmentSearch outcome = searchWith(code, line.text, lineStart, line, onMatch, stop);
                    if (outcome.stopped || !outcome.failure.isEmpty())
                        return outcome;
                    offset = lineEnd + 1;
                }
                return {std::max(offset, length), false, {}};
            }
        }
        return searchWith(code, segment.text, std::max<qsizetype>(segment.from, 0), segment, onMatch, stop);
    }

    // Searches text from from on, with the flags segment gives (its text and from are not read).
    template <typename View>
    SegmentSearch searchWith(const Code<W>& code, View searched, qsizetype from, const BasicTextSegment<View>& segment,
                             const MatchCallback& onMatch, const std::atomic<bool>* stop)
    {
        const auto* text = reinterpret_cast<const Unit*>(searched.data());
        const auto subject = reinterpret_cast<typename Api::Subject>(text);
        const auto length = static_cast<PCRE2_SIZE>(searched.size());
        // Hard partial matching reports a match that more text could change (a longer repetition, a $ or \b
        // at the end) as partial, so that it is searched again once the text that follows is there. UTF-8
        // text is known to be valid, so PCRE2 need not check it again at every call.
        const uint32_t options = (segment.atTextStart ? 0 : PCRE2_NOTBOL) |
                                 (segment.atTextEnd ? 0 : PCRE2_PARTIAL_HARD) | (W == 8 ? PCRE2_NO_UTF_CHECK : 0);
        const PCRE2_SIZE* ovector = Api::ovector(m_matchData);
        PCRE2_SIZE stretch = kFirstStretch;
        PCRE2_SIZE offset = static_cast<PCRE2_SIZE>(from);
        // The clock is read once per stretch that ends without a match, not around every call: a text with
        // a match every few characters would otherwise spend a good part of its time reading the clock. So
        // the time taken also counts the matches found since the last reading, which can only make the next
        // stretch shorter than needed, never longer.
        int64_t since = coarseNowNs();
        while (offset <= length) {
            if (stop && stop->load(std::memory_order_relaxed))
                return {static_cast<qsizetype>(offset), true, {}};
            PCRE2_SIZE lastStart = code.anchored ? length : std::min(length, offset + stretch);
            // In UTF-8 the limit is put on the last byte of a character: PCRE2's JIT (10.42) also tries to
            // start one byte past the limit, which must then be the start of a character, not the inside of one.
            if (W == 8 && lastStart < length)
                lastStart = characterStart(text, length, lastStart + 1) - 1;
            Api::setOffsetLimit(m_context, lastStart);
            const auto matchWith = [&](const Code<W>& form) {
                return form.jitted ? Api::jitMatch(form.code, subject, length, offset, options, m_matchData, m_context)
                                   : Api::match(form.code, subject, length, offset, options, m_matchData, m_context);
            };
            int rc = matchWith(code);
            // The two forms find the same matches, but the plain one also sees possible matches where the
            // optimised one has ruled a start out (a look-ahead that needs more text at a character no match
            // can begin with). So the optimised form settles them: where a search resumes, and with it the
            // order of rows and the match-length limit, never depends on which form the trial chose.
            if (rc == PCRE2_ERROR_PARTIAL && &code != m_optimised.get())
                rc = matchWith(*m_optimised);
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
                offset = characterStart(text, length, lastStart + 1);
                continue;
            }
            const PCRE2_SIZE end = ovector[1];
            // \K could put the start after the end; such a match is given as empty.
            const PCRE2_SIZE start = std::min(ovector[0], end);
            onMatch(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
            // ECMAScript global matching: go on at the end of the match, one character further after an
            // empty one. The guard keeps the search moving whatever the engine gives back.
            offset = end == start || end <= offset ? characterStart(text, length, std::max(end, offset) + 1) : end;
        }
        return {static_cast<qsizetype>(offset), false, {}};
    }

    std::unique_ptr<Code<W>> m_optimised; // the form with PCRE2's start-up optimisations
    std::unique_ptr<Code<W>> m_plain;     // the form without them, while on trial or once chosen
    Code<W>* m_chosen = nullptr;          // the form the trial chose; none while it goes on
    int m_trials = 0;
    typename Api::MatchData* m_matchData;
    typename Api::MatchData* m_ownMatchData = nullptr;
    typename Api::MatchContext* m_context;
    qsizetype m_lookBehindReach;
    std::optional<char16_t> m_lineUnit; // UTF-16 only
};

class Pcre2Matcher final : public RegexMatcher {
public:
    Pcre2Matcher(std::unique_ptr<Form<16>> wide, std::unique_ptr<Form<8>> narrow)
        : m_wide(std::move(wide))
        , m_narrow(std::move(narrow))
    {
    }

    // Lets the groups of each match be read back.
    void readGroups()
    {
        m_wide->readGroups();
        if (m_narrow)
            m_narrow->readGroups();
        uint32_t captures = 0;
        pcre2_pattern_info_16(m_wide->code(), PCRE2_INFO_CAPTURECOUNT, &captures);
        m_groupCount = static_cast<int>(captures);
        m_readsGroups = true;
    }

    int groupCount() const override { return m_groupCount; }

    std::pair<qsizetype, qsizetype> group(int number) const override
    {
        if (!m_readsGroups || number < 0 || number > m_groupCount)
            return {-1, 0};
        return m_lastSearchUtf8 ? m_narrow->group(number) : m_wide->group(number);
    }

    QStringList groupNames() const override
    {
        uint32_t captures = 0;
        uint32_t count = 0;
        uint32_t entrySize = 0;
        PCRE2_SPTR16 table = nullptr;
        pcre2_pattern_info_16(m_wide->code(), PCRE2_INFO_CAPTURECOUNT, &captures);
        pcre2_pattern_info_16(m_wide->code(), PCRE2_INFO_NAMECOUNT, &count);
        pcre2_pattern_info_16(m_wide->code(), PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
        pcre2_pattern_info_16(m_wide->code(), PCRE2_INFO_NAMETABLE, &table);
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

    qsizetype lookBehindReach() const override { return m_wide->lookBehindReach(); }
    qsizetype lookBehindReachUtf8() const override { return m_narrow ? m_narrow->lookBehindReach() : 0; }
    bool searchesUtf8() const override { return m_narrow != nullptr; }

    SegmentSearch search(const TextSegment& segment, const MatchCallback& onMatch,
                         const std::atomic<bool>* stop) override
    {
        m_lastSearchUtf8 = false;
        return m_wide->search(segment, onMatch, stop);
    }

    SegmentSearch searchUtf8(const Utf8Segment& segment, const MatchCallback& onMatch,
                             const std::atomic<bool>* stop) override
    {
        if (!m_narrow)
            return RegexMatcher::searchUtf8(segment, onMatch, stop);
        m_lastSearchUtf8 = true;
        return m_narrow->search(segment, onMatch, stop);
    }

private:
    std::unique_ptr<Form<16>> m_wide;
    std::unique_ptr<Form<8>> m_narrow; // none where the pattern has no UTF-8 form
    bool m_lastSearchUtf8 = false;
    bool m_readsGroups = false;
    int m_groupCount = 0;
};

// Compiles the pattern's text (in the library's own code units) with the engine's options and makes its
// form, with the form without start-up optimisations beside it where that is worth a trial; null when the
// pattern does not compile, with the error's code and place.
template <int W>
std::unique_ptr<Form<W>> compileForm(const QString& pattern, const void* text, size_t length, uint32_t options,
                                     Pcre2RegexEngine::Workspace<W>& workspace, bool tryWithoutStartOptimisation,
                                     bool skipLines, int unitsPerCharacter, int& errorCode, PCRE2_SIZE& errorOffset)
{
    using Api = Pcre2Api<W>;
    const auto compileWith = [&](uint32_t extra) {
        return Api::compile(static_cast<typename Api::Subject>(text), length, options | extra, &errorCode, &errorOffset,
                            workspace.compileContext);
    };
    typename Api::Code* code = compileWith(0);
    if (!code)
        return nullptr;
    // Each look-behind moves back at most the longest one's length, and nested ones add up; one more
    // character for a \b or ^ at its far end and one so that the kept text never begins where a look-behind
    // could take it for the start of the whole text.
    uint32_t maxLookBehind = 0;
    Api::patternInfo(code, PCRE2_INFO_MAXLOOKBEHIND, &maxLookBehind);
    const qsizetype reach = (static_cast<qsizetype>(lookBehindCount(pattern)) * maxLookBehind + 2) * unitsPerCharacter;
    const bool useJit = workspace.jitStack != nullptr;
    auto main = std::make_unique<Code<W>>(code, useJit);
    std::unique_ptr<Code<W>> alternative;
    if (tryWithoutStartOptimisation && worthTryingWithoutStartOptimisation<W>(pattern, code)) {
        if (typename Api::Code* plain = compileWith(PCRE2_NO_START_OPTIMIZE))
            alternative = std::make_unique<Code<W>>(plain, useJit);
    }
    std::optional<char16_t> lineUnit;
    if (W == 16 && skipLines) {
        // . takes a line feed only where a line feed is not a newline.
        uint32_t newline = 0;
        Api::patternInfo(code, PCRE2_INFO_NEWLINE, &newline);
        const bool dotTakesLineFeed =
            newline != PCRE2_NEWLINE_LF && newline != PCRE2_NEWLINE_ANYCRLF && newline != PCRE2_NEWLINE_ANY;
        lineUnit = lineLiteral(pattern, dotTakesLineFeed);
    }
    return std::make_unique<Form<W>>(std::move(main), std::move(alternative), workspace, reach, lineUnit);
}
} // namespace

Pcre2RegexEngine::Pcre2RegexEngine(const Pcre2Limits& limits, const Pcre2Options& options)
    : m_limits(limits)
    , m_options(options)
    , m_wide(std::make_unique<Workspace<16>>(limits))
    , m_narrow(limits.searchUtf8 ? std::make_unique<Workspace<8>>(limits) : nullptr)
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
    // The offset limit lets a search be cut into stretches of start positions (see Form::search()).
    const uint32_t options =
        PCRE2_DOLLAR_ENDONLY | PCRE2_USE_OFFSET_LIMIT | (m_options.caseless ? PCRE2_CASELESS | PCRE2_UCP : 0);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // constData(), not utf16(): utf16() reallocates a literal's text to end it with a null, which would
    // change a QString that the look-ahead threads share.
    std::unique_ptr<Form<16>> wide =
        compileForm<16>(pattern, pattern.constData(), static_cast<size_t>(pattern.size()), options | PCRE2_NEVER_UTF,
                        *m_wide, m_limits.tryWithoutStartOptimisation, m_limits.skipLines, 1, errorCode, errorOffset);
    if (!wide) {
        return {nullptr, QStringLiteral("Syntax error in regular expression at position %1: %2")
                             .arg(errorOffset)
                             .arg(pcre2Message(errorCode))};
    }
    // The UTF-8 form, where it gives the same matches (see the header); \C would match one byte of a
    // character. A character may take four bytes, so the look-behind reach is four times as many.
    std::unique_ptr<Form<8>> narrow;
    if (m_narrow && !hasLoneSurrogate(pattern) && (m_options.caseless || !setsCaselessInline(pattern))) {
        const QByteArray utf8 = pattern.toUtf8();
        narrow = compileForm<8>(pattern, utf8.constData(), static_cast<size_t>(utf8.size()),
                                options | PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C, *m_narrow,
                                m_limits.tryWithoutStartOptimisation, false, 4, errorCode, errorOffset);
    }
    auto matcher = std::make_unique<Pcre2Matcher>(std::move(wide), std::move(narrow));
    if (m_options.readGroups)
        matcher->readGroups();
    return {std::move(matcher), {}};
}
