/*
 * Turns the words after "extract" into an ExtractArguments by looking each option up in the table
 * that extractOptions() gives and letting that row's apply function set the fields. Parsing stops
 * at the first usage error, which is returned in ParsedExtractArguments::error. Checks that need
 * every option (a query given, a file or the standard input, options that clash) run only once all
 * words are read, and --help or --version skip them.
 */
#include "cli/ExtractArguments.h"

#include "cli/ExtractOptions.h"

namespace {
const ExtractOption* findLong(QStringView name)
{
    // Linear search by long name; gives the table's own entry, or null when no option has that
    // name.
    for (const ExtractOption& entry : extractOptions())
        if (entry.longName == name)
            return &entry;
    return nullptr;
}

const ExtractOption* findShort(QChar name)
{
    // Rows with no short letter hold a null shortName; skipping them keeps such a row from
    // matching a NUL character written after the dash.
    for (const ExtractOption& entry : extractOptions())
        if (!entry.shortName.isNull() && entry.shortName == name)
            return &entry;
    return nullptr;
}

// The options that cannot go together, checked once all are read.
QString conflict(const ExtractArguments& a)
{
    // The checks run in this order and only the first clash is reported: "-c --json -l" gives the
    // --count message, not the -l one.
    if (a.count && a.format != ExtractArguments::Format::Rows)
        return QStringLiteral("--count cannot be used with --json or --csv");
    if (a.table && a.count)
        return QStringLiteral("--table cannot be used with --count");
    if (a.table && a.saveFile)
        return QStringLiteral("--table cannot be used with --save (use --csv, --json or --xlsx)");
    // -l writes paths, one per file: no count, cell or JSON object can be made of it.
    if (a.filesOnly && (a.count || a.table || a.format != ExtractArguments::Format::Rows))
        return QStringLiteral("-l cannot be used with --count, --table, --json or --csv");
    // A count or a table cell stands for many matches, each on its own line.
    if ((a.count || a.table) && a.options.lineNumber)
        return QStringLiteral("-n and --column cannot be used with --count or --table");
    if (a.quiet && (a.saveFile || a.xlsxPath))
        return QStringLiteral("-q writes nothing: it cannot be used with --save or --xlsx");
    if (a.unique && a.options.keepDuplicates)
        return QStringLiteral("--unique cannot be used with --keep-duplicates");
    // Two readers of one stream, e.g. "-f - --files-from -" counting 2, would leave the second
    // with nothing to read.
    if (a.standardInputUses() > 1)
        return QStringLiteral("the standard input can be read only once (-f -, --files-from - or the file -)");
    return {};
}
} // namespace

int ExtractArguments::standardInputUses() const
{
    int uses = 0;
    // Each bool adds 0 or 1. A query counts only as a query file named "-", since an -e pattern
    // "-" is just text; an input counts whether "-" is a plain file or a --files-from list.
    for (const Query& query : queries)
        uses += query.fromFile && query.text == kStandardInputArgument;
    for (const Input& input : inputs)
        uses += input.path == kStandardInputArgument;
    return uses;
}

ParsedExtractArguments parseExtractArguments(const QStringList& arguments, bool standardInputReadable)
{
    ParsedExtractArguments parsed;
    ExtractArguments& out = parsed.arguments;
    // Records the message and returns a copy of the whole result, so each error path is a single
    // return.
    const auto fail = [&parsed](const QString& error) {
        parsed.error = error;
        return parsed;
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // After "--", a lone "-" or any word without a leading dash is an input, kept in order:
        // "-- -x" searches a file named -x.
        if (onlyFiles || argument == kStandardInputArgument || !argument.startsWith(QLatin1Char('-'))) {
            out.inputs.append({false, argument});
            continue;
        }
        if (argument == QStringLiteral("--")) {
            onlyFiles = true;
            continue;
        }
        // Short switches may share one dash ("-ic"): each is taken in turn, the last may take a value.
        for (;;) {
            const ExtractOption* entry = nullptr;
            QString value;
            bool hasValue = false;
            QString shown; // the option as the user wrote it, for messages
            QString bundled;
            if (argument.startsWith(QStringLiteral("--"))) {
                const qsizetype equals = argument.indexOf(QLatin1Char('='));
                // The name runs from after "--" to the first "=" or the end: "--color=never" gives
                // name "color" and value "never"; "--save=" gives an empty value that still counts
                // as given.
                const QStringView name = QStringView(argument).sliced(2, (equals < 0 ? argument.size() : equals) - 2);
                shown = QStringLiteral("--") + name.toString();
                entry = findLong(name);
                if (equals >= 0) {
                    value = argument.sliced(equals + 1);
                    hasValue = true;
                }
            } else {
                // The argument has at least two characters here, since "-" alone was taken as a
                // file; shown is the dash and the letter, e.g. "-m" for "-m5".
                shown = argument.left(2);
                entry = findShort(argument[1]);
                // The letters after the first: after a switch without a value they are more
                // switches, given their own dash ("-ic" gives i, then "-c"); otherwise they are
                // its value ("-m5" gives 5, "-efoo" the pattern foo).
                if (argument.size() > 2) {
                    if (entry && !entry->takesValue())
                        bundled = QLatin1Char('-') + argument.sliced(2);
                    else {
                        value = argument.sliced(2);
                        hasValue = true;
                    }
                }
            }
            if (!entry)
                return fail(QStringLiteral("unknown option ") + shown);
            if (!entry->takesValue() && hasValue)
                return fail(QStringLiteral("option ") + shown + QStringLiteral(" takes no value"));
            if (entry->takesValue() && !hasValue) {
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("option ") + shown + QStringLiteral(" needs a value"));
                // The next word is the value whatever it starts with, so "-e -x" takes -x as the
                // pattern, and i moves past it.
                value = arguments[++i];
            }
            // An empty value names no file, e.g. "--save=" or "--xlsx ''".
            if (entry->value == OptionValue::NewFile && value.isEmpty())
                return fail(QStringLiteral("option ") + shown +
                            QStringLiteral(" needs a file name, not an empty text"));
            // apply gives an empty text when the value is good, else the message to report.
            const QString error = entry->apply(out, value);
            if (!error.isEmpty())
                return fail(error);
            // With no bundled switches left the word is done; otherwise the rest is parsed as if
            // it were its own argument.
            if (bundled.isEmpty())
                break;
            argument = bundled;
        }
    }
    // --help and --version need no query or file and are returned even when other options would
    // clash.
    if (out.help || out.version)
        return parsed;
    if (out.queries.isEmpty())
        return fail(QStringLiteral("no query given (use -e PATTERN or -f QUERYFILE)"));
    if (out.inputs.isEmpty()) {
        // The standard input becomes the one file only when it can be read and no "-" reads it
        // already: "-f -" with no file named is an error rather than a second read.
        if (!standardInputReadable || out.standardInputUses() > 0)
            return fail(QStringLiteral("no file given (name files, use --files-from LISTFILE or pipe text in)"));
        out.inputs.append({false, QString(kStandardInputArgument)});
    }
    // Clashes are checked last, because an option may be cancelled by one written after it.
    const QString error = conflict(out);
    if (!error.isEmpty())
        return fail(error);
    return parsed;
}
