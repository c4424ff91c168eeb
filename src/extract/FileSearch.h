#pragma once
// Reading and searching one file: its pieces go through a PieceSearch with every query, and what each
// piece gives (rows and failures, in the order the run appends them) is handed on as one SearchedPiece.
// The run does this on its own thread or on look-ahead threads; both hand on the same pieces.

#include "extract/FileChunks.h"
#include "extract/PieceSearch.h"
#include "extract/PlainQueryScan.h"
#include "extract/RowTexts.h"
#include "extract/SearchFailure.h"
#include "regex/RegexEngine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QString>
#include <vector>

struct SearchedPiece {
    // Input: the file's next input begins (a member of an archive), named in name; the pieces after it are its.
    enum class Kind { Piece, Report, End, Input };
    struct Entry {
        int query = 0;
        qsizetype start = 0; // the matched text (or the failure's description) in texts
        qsizetype length = 0;
        bool failure = false; // the query gave up on this file
    };
    // With match details asked for, one per entry: where a match starts and its groups' slots in groups.
    struct Detail {
        qint64 line = 0;
        qint64 column = 0;
        qsizetype firstGroup = 0;
        int groupCount = 0;
    };
    struct GroupSlot {
        qsizetype start = -1; // in texts; -1: the group is unset
        qsizetype length = 0;
    };
    Kind kind = Kind::End;
    bool endsFile = false; // Piece: the file's last, which no End follows
    bool binary = false;   // End: the file, to be searched only as text, was found binary and not searched
    // Piece: query by query in list order, each query's matches in text order.
    RowTexts texts;
    std::vector<Entry> entries;
    std::vector<Detail> details;   // empty unless asked for
    std::vector<GroupSlot> groups; // the slots the details point to
    // Report: a failure of the reader, to be reported when the run reaches this point.
    SearchFailure failure;
    // Input: the input's name, as every output names it ("archive.zip{dir/member.txt}").
    QString name;
};

// How a file is read.
struct FileReading {
    // A binary file (see FileChunks) is not searched; its End says so.
    bool textOnly = false;
    // Compressed files, archives and documents are read as the text they hold (see FileInputs): each member
    // of an archive is an input of its own, which an Input piece begins.
    bool readInside = false;
};

// The buffers of searchFile, kept by a thread from one file to the next.
struct FileSearchBuffers {
    ReadBuffers reading;
    QString text;
    // The scan for the plain-text queries of plainScanFor, made with the first file searched with them.
    std::shared_ptr<const PlainQueryScan> plainScan;
    std::vector<RegexMatcher*> plainScanFor;
    bool plainScanMade = false;
};

// Reads the file at path piece by piece and searches it with matchers (one per query, null for a query
// that gives nothing). The outcome of a few pieces at a time, the reader's reports and last an End (or a
// piece that ends the file) go to deliver, which
// gives false to stop early; spare gives a used SearchedPiece whose buffers may serve again, or a new one.
// A raised stop flag ends the reading and the searches soon, without an End.
void searchFile(const QString& path, const std::vector<RegexMatcher*>& matchers, const std::atomic<bool>* stop,
                const std::function<bool(SearchedPiece&&)>& deliver, const std::function<SearchedPiece()>& spare);
// The same with buffers that serve file after file. piecesTogether: the outcomes of up to this many pieces go
// to deliver as one, while their rows are few; a thread that hands them to another saves the kernel's work of
// a hand-over for each. deliver giving false for a piece leaves the input it belongs to: a file ends there, an
// archive goes on with its next member (false for an Input piece ends the whole file).
void searchFile(const QString& path, const std::vector<RegexMatcher*>& matchers, const std::atomic<bool>* stop,
                const std::function<bool(SearchedPiece&&)>& deliver, const std::function<SearchedPiece()>& spare,
                FileSearchBuffers& buffers, MatchDetailsWanted wanted = {}, int piecesTogether = 1,
                FileReading reading = {});
