#pragma once
// The arguments of "quarrow extract", parsed into what the command asks for; no file is read here.
//
// To add an option, add its field below and one row to the option table in ExtractOptions.cpp; ExtractCommand.cpp
// then acts on the field.

#include "extract/ExtractionEngine.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

struct ExtractArguments {
    struct Query {
        bool fromFile = false; // -f: the lines of the file at text; -e: text is the pattern
        QString text;
    };
    struct Input {
        bool listFile = false; // --files-from: the lines of the file at path; otherwise path is a file
        QString path;
    };
    // In command-line order.
    QList<Query> queries;
    QList<Input> inputs;
    ExtractionOptions options;               // --keep-duplicates, --with-filename: the window's two option boxes
    std::optional<QString> xlsxPath;         // --xlsx: the rows also written as a workbook at this path
    std::optional<QString> saveFile;         // --save: the rows also written as a padded-column text file at this path
    QString extension = QStringLiteral("*"); // --ext: the extension a folder's files must have, as typed in the window
    bool help = false;
};

struct ParsedExtractArguments {
    ExtractArguments arguments;
    QString error; // a usage error, empty when the arguments are good
};

// Parses the arguments that follow "extract".
ParsedExtractArguments parseExtractArguments(const QStringList& arguments);
