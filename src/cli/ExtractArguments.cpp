#include "cli/ExtractArguments.h"

namespace {
struct OptionSpec {
    QStringView longName; // without the leading "--"
    QChar shortName;      // QChar() when there is none
    bool takesValue;
    bool namesFile; // the value is the name of a file to write, which cannot be empty
    void (*apply)(ExtractArguments& arguments, const QString& value);
};

// One row per option. New options join here.
const OptionSpec kOptions[] = {
    {u"regexp", QLatin1Char('e'), true, false,
     [](ExtractArguments& a, const QString& v) {
         a.queries.append({false, v});
     }},
    {u"query-file", QLatin1Char('f'), true, false,
     [](ExtractArguments& a, const QString& v) {
         a.queries.append({true, v});
     }},
    {u"files-from", QChar(), true, false,
     [](ExtractArguments& a, const QString& v) {
         a.inputs.append({true, v});
     }},
    {u"with-filename", QChar(), false, false,
     [](ExtractArguments& a, const QString&) { a.options.withFileName = true; }},
    {u"keep-duplicates", QChar(), false, false,
     [](ExtractArguments& a, const QString&) { a.options.keepDuplicates = true; }},
    {u"save", QChar(), true, true, [](ExtractArguments& a, const QString& v) { a.saveFile = v; }},
    {u"xlsx", QChar(), true, true, [](ExtractArguments& a, const QString& v) { a.xlsxPath = v; }},
    {u"ext", QChar(), true, false, [](ExtractArguments& a, const QString& v) { a.extension = v; }},
    {u"help", QLatin1Char('h'), false, false, [](ExtractArguments& a, const QString&) { a.help = true; }},
};

const OptionSpec* findLong(QStringView name)
{
    for (const OptionSpec& entry : kOptions)
        if (entry.longName == name)
            return &entry;
    return nullptr;
}

const OptionSpec* findShort(QChar name)
{
    for (const OptionSpec& entry : kOptions)
        if (!entry.shortName.isNull() && entry.shortName == name)
            return &entry;
    return nullptr;
}
} // namespace

ParsedExtractArguments parseExtractArguments(const QStringList& arguments)
{
    ParsedExtractArguments parsed;
    ExtractArguments& out = parsed.arguments;
    const auto fail = [&parsed](const QString& error) {
        parsed.error = error;
        return parsed;
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (onlyFiles || argument == QLatin1Char('-') || !argument.startsWith(QLatin1Char('-'))) {
            out.inputs.append({false, argument});
            continue;
        }
        if (argument == QStringLiteral("--")) {
            onlyFiles = true;
            continue;
        }
        const OptionSpec* entry = nullptr;
        QString value;
        bool hasValue = false;
        QString shown; // the option as the user wrote it, for messages
        if (argument.startsWith(QStringLiteral("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QStringView name = QStringView(argument).sliced(2, (equals < 0 ? argument.size() : equals) - 2);
            shown = QStringLiteral("--") + name.toString();
            entry = findLong(name);
            if (equals >= 0) {
                value = argument.sliced(equals + 1);
                hasValue = true;
            }
        } else {
            shown = argument.left(2);
            entry = findShort(argument[1]);
            if (argument.size() > 2) {
                value = argument.sliced(2);
                hasValue = true;
            }
        }
        if (!entry)
            return fail(QStringLiteral("unknown option ") + shown);
        if (!entry->takesValue && hasValue)
            return fail(QStringLiteral("option ") + shown + QStringLiteral(" takes no value"));
        if (entry->takesValue && !hasValue) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("option ") + shown + QStringLiteral(" needs a value"));
            value = arguments[++i];
        }
        if (entry->namesFile && value.isEmpty())
            return fail(QStringLiteral("option ") + shown + QStringLiteral(" needs a file name, not an empty text"));
        entry->apply(out, value);
    }
    if (out.help)
        return parsed;
    if (out.queries.isEmpty())
        return fail(QStringLiteral("no query given (use -e PATTERN or -f QUERYFILE)"));
    if (out.inputs.isEmpty())
        return fail(QStringLiteral("no file given (name files or use --files-from LISTFILE)"));
    return parsed;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: quarrow                  open the window\n"
        "       quarrow extract [OPTION]... (-e PATTERN | -f QUERYFILE)... [--files-from LISTFILE] [FILE|DIR]...\n"
        "       quarrow --help           show this text\n"
        "       quarrow --version        show the version\n"
        "\n"
        "extract runs every query over every file, as \"Start Extracting\" does in the window, and writes the\n"
        "text of each match as one line of standard output (UTF-8). Files are read in chunks of 65,536\n"
        "characters; a match never spans two chunks.\n"
        "\n"
        "  -e, --regexp=PATTERN       a query (PCRE2 syntax); spaces at either end are removed\n"
        "  -f, --query-file=FILE      the queries in FILE, one per line\n"
        "      --files-from=FILE      the files named in FILE, one path per line\n"
        "      --ext=EXT              in a folder given as DIR, the files named *.EXT, in the folder and all its\n"
        "                             sub-folders, breadth-first (default *: every file)\n"
        "      --with-filename        write the file's path and a space before each match\n"
        "      --keep-duplicates      write every match; by default a line already written is left out\n"
        "      --xlsx=FILE            also write the rows as a spreadsheet workbook (.xlsx) at FILE, every cell\n"
        "                             as text under the heading \"Results\"; a file there is replaced\n"
        "      --save=FILE            also write the rows to FILE as \"Save Results As Text File\" does:\n"
        "                             the heading \"Results\" and one line per row, padded with blanks to\n"
        "                             the longest (rows over 1,024 characters are not padded to), each\n"
        "                             ended by a tab and CR LF\n"
        "                             FILE is replaced only once it is complete: a run that fails before it\n"
        "                             starts, or a FILE that cannot be written, leaves a file there as it was\n"
        "  -h, --help                 show this text\n"
        "      --                     the arguments after it are files\n"
        "\n"
        "Failures are written to standard error, one line each. Exit status: 0 when a line was written,\n"
        "1 when none was, 2 when a failure was reported. The settings of the window are not used.\n");
}
