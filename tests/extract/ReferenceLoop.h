#pragma once
// PCRE2's own loop of match calls over a whole text, as the reference the search is compared with, and the rows
// of a piece-by-piece search written the same way: each "line:column text [groups]", a failure last.

#include "extract/PieceSearch.h"
#include "regex/CallDependence.h"
#include "regex/JitFaults.h"
#include "regex/Pcre2RegexEngine.h"
#include "regex/StartOptimisation.h"

#include <pcre2.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The rows of one search as text, query by query: each "line:column text [groups]", or a failure last.
template <typename Search, typename MakePiece>
QList<QStringList> rowsOf(Search& search, int queries, const QList<QStringView>& pieces, const MakePiece& makePiece,
                          bool lastAsLast)
{
    QList<QStringList> rows(queries);
    const PieceSearchEvents events{
        [&](int query, qint64, QStringView match) {
            const MatchDetails& details = search.details();
            QString row = QStringLiteral("%1:%2 ").arg(details.line).arg(details.column) + match.toString();
            for (const std::optional<QStringView>& group : details.groups)
                row += group ? QLatin1String(" [") + group->toString() + QLatin1Char(']') : QStringLiteral(" unset");
            rows[query] << row;
        },
        [&](int query, const QString& failure) { rows[query] << QStringLiteral("failed: ") + failure; }};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto piece = makePiece(pieces[i]);
        if (lastAsLast && i + 1 == pieces.size())
            search.addLast(piece, events);
        else
            search.add(piece, events);
    }
    search.finish(events);
    return rows;
}

inline QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

struct Outcome {
    int compared = 0;
    int limited = 0;
    int rows = 0;
    QString firstDifference;
};

inline bool failed(const QStringList& rows)
{
    return !rows.isEmpty() && rows.last().startsWith(QLatin1String("failed: "));
}

// Whether the rows of one query agree. A query that gave up (PCRE2's match limit, the longest match allowed)
// must have given the same rows as the other until then: PCRE2 counts its work per call, and a search cut into
// calls counts it differently.
inline bool agree(QStringList expected, QStringList actual, bool& limited)
{
    const bool expectedFailed = failed(expected);
    const bool actualFailed = failed(actual);
    limited = expectedFailed || actualFailed;
    if (!limited)
        return expected == actual;
    if (expectedFailed)
        expected.removeLast();
    if (actualFailed)
        actual.removeLast();
    const qsizetype common = std::min(expected.size(), actual.size());
    if (expected.mid(0, common) != actual.mid(0, common))
        return false;
    // The one that went on may have more rows; the one that did not give up must not have fewer.
    return (expectedFailed || expected.size() >= actual.size()) && (actualFailed || actual.size() >= expected.size());
}

// The rows of PCRE2's own loop of calls over the whole text, as rowsOf() writes them: each call starts where the
// last match ended, one code unit further after an empty match. The engine's options and limits, nothing else; a
// call that runs out of the JIT's stack is made again with the larger stack, then in the interpreter, as the
// engine does. An empty text gives no rows, as an empty file never has.
inline QStringList referenceRows(const QString& pattern, const QString& text, bool caseless, bool jit,
                                 size_t largeJitStackMaxBytes = Pcre2Limits().largeJitStackMaxBytes)
{
    if (text.isEmpty())
        return {};
    pcre2_compile_context_16* compileContext = pcre2_compile_context_create_16(nullptr);
    pcre2_set_newline_16(compileContext, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // As the engine: no start only after line feeds for a .* first where (*THEN) makes that unsound.
    const uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | (caseless ? PCRE2_CASELESS | PCRE2_UCP : 0) |
                             (callDependence(pattern).movesOn ? PCRE2_NO_DOTSTAR_ANCHOR : 0);
    pcre2_code_16* code =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.constData()), static_cast<size_t>(pattern.size()),
                         options, &error, &errorOffset, compileContext);
    // The backtracking verbs are the interpreter's: PCRE2's JIT does not always agree with it on them. Nor on the
    // patterns whose JIT matches depend on the start positions tried before (see JitFaults.h).
    const JitFaults faults = jitFaults(pattern);
    const bool useJit =
        jit && !pattern.contains(QLatin1String("(*")) && !faults.staleCaptures && !(caseless && faults.backReference);
    if (code && (startOptimisationMisleads(pattern, code) || (useJit && faults.skippedStarts))) {
        // The engine's way around PCRE2's start-up optimisations where they lose matches.
        pcre2_code_free_16(code);
        code =
            pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.constData()), static_cast<size_t>(pattern.size()),
                             options | PCRE2_NO_START_OPTIMIZE, &error, &errorOffset, compileContext);
    }
    pcre2_compile_context_free_16(compileContext);
    if (!code)
        return {QStringLiteral("failed: rejected")};
    if (useJit)
        pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(code, nullptr);
    pcre2_match_context_16* context = pcre2_match_context_create_16(nullptr);
    pcre2_set_match_limit_16(context, Pcre2Limits().matchLimit);
    pcre2_set_heap_limit_16(context, Pcre2Limits().heapLimitKiB);
    pcre2_jit_stack_16* stack = pcre2_jit_stack_create_16(32 * 1024, Pcre2Limits().jitStackMaxBytes, nullptr);
    pcre2_jit_stack_assign_16(context, nullptr, stack);
    pcre2_jit_stack_16* largeStack = nullptr;
    uint32_t groups = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &groups);

    QStringList rows;
    const auto subject = reinterpret_cast<PCRE2_SPTR16>(text.constData());
    const auto length = static_cast<PCRE2_SIZE>(text.size());
    qint64 line = 1;
    qint64 column = 1;
    PCRE2_SIZE counted = 0; // line and column are those of this place
    PCRE2_SIZE offset = 0;
    while (offset <= length) {
        int rc = pcre2_match_16(code, subject, length, offset, 0, data, context);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
            if (!largeStack)
                largeStack = pcre2_jit_stack_create_16(32 * 1024, largeJitStackMaxBytes, nullptr);
            pcre2_jit_stack_assign_16(context, nullptr, largeStack);
            rc = pcre2_match_16(code, subject, length, offset, 0, data, context);
            pcre2_jit_stack_assign_16(context, nullptr, stack);
            if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
                rc = pcre2_match_16(code, subject, length, offset, PCRE2_NO_JIT, data, context);
        }
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            rows << QStringLiteral("failed: error %1").arg(rc);
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(data);
        const PCRE2_SIZE end = ovector[1];
        const PCRE2_SIZE start = std::min(ovector[0], end);
        for (; counted < start; ++counted) {
            if (text[counted] == QLatin1Char('\n')) {
                ++line;
                column = 1;
            } else if (!text[counted].isLowSurrogate() || counted == 0 || !text[counted - 1].isHighSurrogate()) {
                ++column;
            }
        }
        QString row = QStringLiteral("%1:%2 ").arg(line).arg(column) + text.mid(start, end - start);
        for (uint32_t group = 1; group <= groups; ++group) {
            const PCRE2_SIZE from = ovector[2 * group];
            const PCRE2_SIZE to = ovector[2 * group + 1];
            row += from == PCRE2_UNSET || to < from
                       ? QStringLiteral(" unset")
                       : QLatin1String(" [") + text.mid(from, to - from) + QLatin1Char(']');
        }
        rows << row;
        offset = end == start || end <= offset ? std::max(end, offset) + 1 : end;
    }
    pcre2_jit_stack_free_16(largeStack);
    pcre2_jit_stack_free_16(stack);
    pcre2_match_context_free_16(context);
    pcre2_match_data_free_16(data);
    pcre2_code_free_16(code);
    return rows;
}

// Searches text piece by piece with both queries and compares each query's rows with the reference loop's;
// records the first difference.
inline void compareWithReference(const std::vector<RegexMatcher*>& matchers, const QStringList& patterns,
                                 const QString& text, const QList<QStringView>& pieces, qsizetype maxMatchLength,
                                 bool lastAsLast, bool caseless, bool jit, const QString& setting, Outcome& outcome)
{
    const int queries = static_cast<int>(matchers.size());
    PieceSearch search(matchers, nullptr, maxMatchLength, nullptr, MatchDetailsWanted{true, true});
    const QList<QStringList> actual = rowsOf(
        search, queries, pieces, [](QStringView piece) { return piece; }, lastAsLast);
    ++outcome.compared;
    for (int query = 0; query < queries; ++query) {
        const QStringList expected = referenceRows(patterns[query], text, caseless, jit);
        bool limited = false;
        const bool same = agree(expected, actual[query], limited);
        outcome.limited += limited;
        outcome.rows += static_cast<int>(expected.size());
        if (same || !outcome.firstDifference.isEmpty())
            continue;
        QStringList cut;
        for (QStringView piece : pieces)
            cut << QString::number(piece.size());
        outcome.firstDifference =
            QStringLiteral("pattern: %1\n%2\ntext (%3 code units): %4\npieces: %5\nlongest match: %6\nPCRE2's loop: "
                           "%7\nthe search:   %8")
                .arg(patterns[query], setting)
                .arg(text.size())
                .arg(shown(text.left(400)), cut.join(QLatin1Char(' ')))
                .arg(maxMatchLength)
                .arg(shown(expected.join(QStringLiteral(" / "))), shown(actual[query].join(QStringLiteral(" / "))));
    }
}

// Each stretch size the clock may pick, and a few tiny ones that cut short texts into many calls.
inline const QList<size_t> kStretches{0, 1, 2, 3, 7, 64, 256, 1024, 4096};
