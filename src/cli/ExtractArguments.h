#pragma once
// The arguments of "quarrow extract", parsed into what the command asks for; no file is read here.
//
// To add an option, add its field below and one row to the option table in ExtractOptions.cpp; ExtractCommand.cpp
// then acts on the field.

#include "cli/WalkedFiles.h"
#include "rows/RowOptions.h"
#include "rows/RowTemplate.h"
#include "rows/StdoutPrinter.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// "-" in place of a file, a query file or a list file: the standard input.
inline constexpr QLatin1StringView kStandardInputArgument{"-"};

struct ExtractArguments {
    struct Query {
        bool fromFile = false; // -f: the lines of the file at text; -e: text is the pattern
        QString text;
    };
    struct Input {
        bool listFile = false; // --files-from: the names in the file at path; otherwise path is a file
        QString path;
    };
    using Format = RowFormat;

    // In command-line order.
    QList<Query> queries;
    QList<Input> inputs;
    RowOptions options;              // --keep-duplicates, --with-filename (the window's option boxes), --max-count
    bool ignoreCase = false;         // -i
    bool maxCountGiven = false;      // -m, also -m 0 (no rows at all)
    std::optional<QString> xlsxPath; // --xlsx: the rows also written as a workbook at this path
    std::optional<QString> saveFile; // --save: the rows also written as a padded-column text file at this path
    QStringList extensions;          // --ext: a folder's files must have one of these extensions; empty: any
    QStringList globs;               // -g: in order, a leading "!" excludes
    bool searchBinary = false;       // --binary: a folder's binary files are searched too
    bool readInside = false;         // -z: compressed files, archives and documents read as their text
    WalkRules walk;                  // --hidden, --ignore-files
    std::optional<RowTemplate> replacement; // -r: each row is this template expanded from its match
    bool count = false;                     // -c: each distinct row once, with its number of occurrences
    bool literal = false;                   // -F: each query is plain text
    bool wholeWords = false;                // -w: a match is a whole word
    bool filesOnly = false;                 // -l: the paths of the files that give a row
    bool quiet = false;                     // -q: nothing written; exit 0 at the first row
    enum class Color { Auto, Always, Never };
    Color color = Color::Auto;    // --color
    bool unique = false;          // --unique: --json and --csv leave repeated rows out
    bool table = false;           // --table: one row per file, a column per query
    bool nullEnds = false;        // -0: rows end with NUL
    Format format = Format::Rows; // --json, --csv
    bool help = false;
    bool version = false;

    // How many of the query files, list files and files name the standard input.
    int standardInputUses() const;
};

struct ParsedExtractArguments {
    ExtractArguments arguments;
    QString error; // a usage error, empty when the arguments are good
};

// Parses the arguments that follow "extract". Without a file or list file, the standard input is the one
// file when standardInputReadable (it is not a terminal) and no query file takes it; otherwise that is an error.
ParsedExtractArguments parseExtractArguments(const QStringList& arguments, bool standardInputReadable = false);
