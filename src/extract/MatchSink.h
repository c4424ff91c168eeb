#pragma once
// Where the searcher puts what it finds: one record per match, file by file, with the matches of a batch of
// pieces between beginBatch() and endBatch(). The searcher makes no rows; a sink (the row policy) does.

#include <optional>
#include <QString>
#include <QStringView>
#include <span>

// The texts of a match's capture groups, 1 to n; none for an unset group.
using GroupTexts = std::span<const std::optional<QStringView>>;

// One match as the searcher found it.
struct MatchRecord {
    QStringView path;  // the file's path as the file source gives it
    int query = 0;     // the query's index in the list
    QStringView text;  // the matched text
    qint64 line = 0;   // where it starts, from 1; 0 unless positions were asked for
    qint64 column = 0; // in characters, from 1; 0 unless positions were asked for
    GroupTexts groups; // empty unless groups were asked for
};

class MatchSink {
public:
    MatchSink() = default;
    MatchSink(const MatchSink&) = delete;
    MatchSink& operator=(const MatchSink&) = delete;
    virtual ~MatchSink() = default;

    // A file's search starts; its matches follow.
    virtual void beginFile(const QString& path) { Q_UNUSED(path); }
    // Takes one match; true when it made a row.
    virtual bool match(const MatchRecord& match) = 0;
    // The file's search has ended (completed, failed or stopped).
    virtual void endFile() {}
    // True once the current file gave all the rows wanted from it: the searcher reads no more of it.
    virtual bool fileFull() const { return false; }
    // Around the matches of a batch of pieces: a front end holds its view back in between.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};
