#pragma once
// The options of "quarrow extract", one row each. The parser, "--help", the man page and the shell
// completions all read this table, so an option added here is parsed, documented and completed at once.

#include <QChar>
#include <QStringView>
#include <span>

struct ExtractArguments;

// What a shell offers to complete an option's value with.
enum class OptionValue {
    None,      // a switch: takes no value
    Text,      // free text: nothing to offer
    File,      // a path to an existing file
    NewFile,   // a path of a file to write, which cannot be empty
    Extension, // a file name extension
};

enum class OptionGroup { Queries, Files, Output, Information };
inline constexpr OptionGroup kOptionGroups[] = {OptionGroup::Queries, OptionGroup::Files, OptionGroup::Output,
                                                OptionGroup::Information};

struct ExtractOption {
    QStringView longName;  // without the leading "--"
    QChar shortName;       // QChar() when there is none
    QStringView valueName; // the value's name in help texts ("PATTERN"); empty for a switch
    OptionValue value;
    OptionGroup group;
    bool repeatable;     // may be given more than once, each adding to the list
    QStringView summary; // one line, for --help and the completions
    QStringView details; // further sentences for the man page; may be empty
    // Stores the option; gives an error that says what is wrong with the value, or an empty text.
    QString (*apply)(ExtractArguments& arguments, const QString& value);

    bool takesValue() const { return value != OptionValue::None; }
};

std::span<const ExtractOption> extractOptions();

// The heading of a group in --help and the man page.
QStringView groupHeading(OptionGroup group);

struct UsageExample {
    QStringView command;     // as typed, starting with "quarrow"
    QStringView explanation; // one line
};
std::span<const UsageExample> usageExamples();
