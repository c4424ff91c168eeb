#pragma once
// Trying a query before a run: one search of a pattern over a text, made as a run makes it, so that what the
// tester shows is what a run gives. The pattern loses its outer spaces as the window's run takes it, it is
// compiled by the run's engine with the run's limits, and the text is searched piece by piece as one whole
// subject (PieceSearch); a file is read and decoded as a run reads it (FileChunks). The outcome holds every
// match's place and its groups' places, the engine's rejection with its place in the pattern as typed, or
// the limit a runaway search hit.
//
// Collaborators: the regex engine, PieceSearch, FileChunks. QueryTrialRunner runs trials off the window's
// thread.

#include <atomic>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <vector>

// What a trial searches: a file as a run reads it, or a text typed or pasted in.
struct TrialSubject {
    QString path;          // the file; empty for a typed text
    QString text;          // the typed text
    bool wantText = false; // for a file: hand back its text as read, up to kShownTextLimit code units
    // For a file: read inside compressed files, archives and documents as a run does (each member of an
    // archive searched on its own, shown after the one before and a line feed).
    bool readInside = false;
};

// The most text of a file the tester shows; its matches further on are counted, not placed.
inline constexpr qsizetype kShownTextLimit = 4 * 1024 * 1024;
// The most matches a trial places; those after them are counted.
inline constexpr qsizetype kPlacedMatchLimit = 200'000;

struct TrialRange {
    qsizetype start = -1; // in the text, in UTF-16 code units; -1 for a group that took no part
    qsizetype length = 0;
};

struct TrialOutcome {
    QString pattern;       // as typed
    qint64 matchCount = 0; // every match, placed or not
    // The first matches within the text shown, in text order, and for each its groups 1 to groupCount().
    std::vector<TrialRange> matches;
    std::vector<TrialRange> groups;
    QStringList groupNames;         // by number from 0 (the whole match); empty for a group without a name
    QString rejection;              // the engine's description of a rejected pattern
    qsizetype rejectionOffset = -1; // where in the pattern as typed the engine stopped reading it
    QString failure;      // why the search ended early (a limit, a file that cannot be read); its matches stay
    bool stopped = false; // a newer trial took its place
    qint64 elapsedNs = 0; // reading and searching
    // For a file asked for its text: the text as read, up to kShownTextLimit code units, and whether more followed.
    QString text;
    bool textCut = false;

    int groupCount() const { return groupNames.isEmpty() ? 0 : static_cast<int>(groupNames.size()) - 1; }
    // Group number (1 to groupCount()) of the placed match at index.
    TrialRange group(size_t match, int number) const;
    // The placed match that holds position, else the first one after it, else the last one; -1 when none.
    qsizetype matchNear(qsizetype position) const;
    // The placed matches that overlap [from, to): their first index and one past their last.
    std::pair<size_t, size_t> matchesWithin(qsizetype from, qsizetype to) const;
};

Q_DECLARE_METATYPE(TrialOutcome)

// Searches subject with pattern; stop, once raised, ends the trial soon (stopped is then set). A pattern of
// spaces only searches nothing (a file's text is still read when wanted).
TrialOutcome runQueryTrial(const QString& pattern, const TrialSubject& subject,
                           const std::atomic<bool>* stop = nullptr);

// "1 match", "12,345 matches".
QString matchCountText(qint64 matches);
// The time a trial took: "0.8 ms", "12 ms", "1.4 s".
QString trialTimeText(qint64 elapsedNs);
