/*
 * Keeps where each recorded match came from, as flat arrays indexed by its tag. Each record has
 * two numbers in m_fileAndQuery, the path's place and the query's place; records of runs that ask
 * for them also add a line and column, and a group start and groups. Tags count from 1 across all
 * runs, and runs are kept in order of their first tag, so field() finds a tag's run by binary
 * search and its offset in that run gives its places in the position and group arrays. record()
 * belongs after beginRun for the queries it names; without one, an empty run is started.
 */
#include "rows/MatchOrigins.h"

#include <algorithm>
#include <limits>

namespace {
constexpr quint32 kUnset = std::numeric_limits<quint32>::max();

quint32 saturated(qint64 value)
{
    // Negative values become 0 and values past 2^32 - 1 stay at it; field() shows 0 as empty.
    return static_cast<quint32>(std::clamp<qint64>(value, 0, kUnset));
}
} // namespace

void MatchOrigins::beginRun(const QStringList& queries, bool positions, bool groups)
{
    Run run;
    // After 5 records and 3 queries, a new run's first tag is 6 and its query 0 is m_queries[3].
    run.firstTag = static_cast<quint32>(m_fileAndQuery.size() / 2) + 1;
    run.firstQuery = static_cast<quint32>(m_queries.size());
    run.positions = positions;
    run.groups = groups;
    run.positionsStart = m_positions.size();
    run.groupStartsStart = m_groupStarts.size();
    m_queries << queries;
    m_runs.push_back(run);
}

quint32 MatchOrigins::record(const MatchRecord& match)
{
    // A record with no run before it gets a run with no queries, positions or groups.
    if (m_runs.empty())
        beginRun({}, false, false);
    const Run& run = m_runs.back();
    // A file's matches come together: its path is kept once.
    if (m_paths.isEmpty() || m_paths.constLast() != match.path)
        m_paths.append(match.path.toString());
    m_fileAndQuery.push_back(static_cast<quint32>(m_paths.size() - 1));
    // A negative query index counts as the run's query 0.
    m_fileAndQuery.push_back(run.firstQuery + static_cast<quint32>(std::max(match.query, 0)));
    if (run.positions) {
        m_positions.push_back(saturated(match.line));
        m_positions.push_back(saturated(match.column));
    }
    if (run.groups) {
        // Runs without groups push no start, so the next start in the array always belongs to a
        // later record with groups.
        m_groupStarts.push_back(static_cast<quint32>(m_groups.size()));
        for (const std::optional<QStringView>& group : match.groups)
            m_groups.push_back(group ? m_groupTexts.store(*group) : SharedTextBlocks::Slot{0, 0, kUnset});
    }
    // The tag is the record's place counting from 1.
    return static_cast<quint32>(m_fileAndQuery.size() / 2);
}

const MatchOrigins::Run& MatchOrigins::runOf(quint32 tag) const
{
    // The first run starting after the tag is found, and the run before it holds the tag: with
    // runs starting at 1 and 6, tag 7 finds none after, so the run at 6 is used.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), tag,
                                        [](quint32 wanted, const Run& run) { return wanted < run.firstTag; });
    return *(after - 1);
}

QString MatchOrigins::field(quint32 tag, int field) const
{
    // Tag 0 and tags past the last record give empty.
    if (tag == 0 || tag > m_fileAndQuery.size() / 2 || m_runs.empty())
        return {};
    const size_t record = tag - 1;
    const Run& run = runOf(tag);
    const size_t inRun = tag - run.firstTag;
    switch (field) {
    case File:
        return m_paths.value(static_cast<qsizetype>(m_fileAndQuery[record * 2]));
    case Query:
        return m_queries.value(static_cast<qsizetype>(m_fileAndQuery[record * 2 + 1]));
    case Line:
    case Column: {
        if (!run.positions)
            return {};
        // Two entries per record of the run: with positionsStart 10 and the run's third record,
        // line is at 14 and column at 15.
        const quint32 value = m_positions[run.positionsStart + inRun * 2 + (field == Column ? 1 : 0)];
        return value == 0 ? QString() : QString::number(value);
    }
    default:
        break;
    }
    // Group fields reach here through the default case.
    const int group = field - FirstGroup; // from 0
    if (group < 0 || !run.groups)
        return {};
    const size_t startAt = run.groupStartsStart + inRun;
    const size_t first = m_groupStarts[startAt];
    // A record's groups end where the next record's groups start, or at the array's end for the
    // last one.
    const size_t end = startAt + 1 < m_groupStarts.size() ? m_groupStarts[startAt + 1] : m_groups.size();
    // A group past the number the match had is empty.
    if (first + static_cast<size_t>(group) >= end)
        return {};
    const SharedTextBlocks::Slot slot = m_groups[first + static_cast<size_t>(group)];
    return slot.length == kUnset ? QString() : m_groupTexts.text(slot);
}

void MatchOrigins::clear()
{
    m_runs.clear();
    m_paths.clear();
    m_queries.clear();
    m_fileAndQuery = {};
    m_positions = {};
    m_groupStarts = {};
    m_groups = {};
    m_groupTexts.clear();
}
