#pragma once
// Where each row of the results list came from: its file, query, line, column and groups, kept apart from
// the list as a record per row's tag, so that a list of a million rows with no such column shown costs 8
// bytes a row for them. Line, column and groups are kept for the runs that ask for them (see beginRun).

#include "extract/MatchSink.h"
#include "kernel/SharedTextBlocks.h"
#include "lists/RowFields.h"

#include <QString>
#include <QStringList>
#include <vector>

class MatchOrigins final : public RowFields {
public:
    // The fields; group n (from 1) is FirstGroup + n - 1.
    enum Field { File = 0, Line, Column, Query, FirstGroup };

    MatchOrigins() = default;

    // A run starts with these queries (by index, as its records name them); positions and groups say what
    // its records bring beside the file and the query.
    void beginRun(const QStringList& queries, bool positions, bool groups);
    // Keeps where the match came from; gives its tag, counting up from 1.
    quint32 record(const MatchRecord& match);

    QString field(quint32 tag, int field) const override;
    bool numeric(int field) const override { return field == Line || field == Column; }
    void clear() override;

private:
    // The records of one run: where its line and column, and its groups' starts, begin.
    struct Run {
        quint32 firstTag = 1;
        quint32 firstQuery = 0; // the run's query 0 in m_queries
        bool positions = false;
        bool groups = false;
        size_t positionsStart = 0; // in m_positions, two entries a record
        size_t groupStartsStart = 0;
    };
    const Run& runOf(quint32 tag) const;

    std::vector<Run> m_runs;
    QStringList m_paths;
    QStringList m_queries;
    std::vector<quint32> m_fileAndQuery;          // two entries a record: the path's and the query's places
    std::vector<quint32> m_positions;             // line and column, saturated at 2^32 - 1
    std::vector<quint32> m_groupStarts;           // a record's first group in m_groups; the next one's is its end
    std::vector<SharedTextBlocks::Slot> m_groups; // length ~0u: an unset group
    SharedTextBlocks m_groupTexts;
};
