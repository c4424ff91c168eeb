/*
 * Holds the table of every "extract" option and the usage examples, and gives the parser and the
 * help text spans over them. Each row pairs the long and short names, the value's name and kind, a
 * help group and the help texts with an apply function that writes the option into an
 * ExtractArguments and returns an error text, empty when the value is good. The parser calls apply
 * once per occurrence in command-line order, so a list option grows, a flag stays set, and a value
 * option such as --color, --save or -r keeps the last value. Values are checked here only for
 * their own form (a number, a colour word, a template); clashes between options, except --json
 * with --csv, are checked after parsing.
 */
#include "cli/ExtractOptions.h"

#include "cli/ExtractArguments.h"

namespace {
using G = OptionGroup;
using V = OptionValue;
using A = ExtractArguments;

QString setFormat(A& a, A::Format format)
{
    // Rows is the unset state: the first --json or --csv sets the format, the same one again is
    // accepted, and the other one then fails; --json --json passes, --csv --json fails.
    if (a.format != A::Format::Rows && a.format != format)
        return QStringLiteral("--json and --csv cannot be used together");
    a.format = format;
    return {};
}

// In the order --help and the man page list them, group by group.
const ExtractOption kOptions[] = {
    {u"regexp", QLatin1Char('e'), u"PATTERN", V::Text, G::Queries, true, u"a query (PCRE2 syntax), exactly as written",
     u"May be given several times.",
     [](A& a, const QString& v) {
         // The pattern is kept as written; -F and -w turn it into the engine's pattern only when
         // the command runs, and the table headings still show this text.
         a.queries.append({false, v});
         return QString();
     }},
    {u"query-file", QLatin1Char('f'), u"FILE", V::File, G::Queries, true,
     u"the queries in FILE, one per line (-: standard input)",
     u"The queries of -e and -f run in the order given on the command line.",
     [](A& a, const QString& v) {
         // fromFile marks text as the path of a query file, read only when the command runs, one
         // query per line; "-" is the standard input and counts in standardInputUses.
         a.queries.append({true, v});
         return QString();
     }},
    {u"fixed-strings",
     QLatin1Char('F'),
     {},
     V::None,
     G::Queries,
     false,
     u"the queries are plain text, not patterns",
     u"Every character of a query stands for itself; -i and -w still apply.",
     [](A& a, const QString&) {
         // With -F the command skips checking queries as patterns and wraps each in \Q...\E,
         // doubling any \E inside so the text cannot end the quoting early.
         a.literal = true;
         return QString();
     }},
    {u"word-regexp",
     QLatin1Char('w'),
     {},
     V::None,
     G::Queries,
     false,
     u"a match must be a whole word: no letter, digit or _ just before or after it",
     {},
     [](A& a, const QString&) {
         // The command wraps the pattern in lookarounds for a word character, so the match must
         // neither follow nor precede a letter, digit or underscore.
         a.wholeWords = true;
         return QString();
     }},
    {u"ignore-case",
     QLatin1Char('i'),
     {},
     V::None,
     G::Queries,
     false,
     u"letters match in either case",
     u"Every letter folds as Unicode says; \\w, \\d and \\b then take Unicode letters and digits too.",
     [](A& a, const QString&) {
         // Passed to the engine's options, so it applies to every query, those read from query
         // files included.
         a.ignoreCase = true;
         return QString();
     }},
    {u"max-count", QLatin1Char('m'), u"NUM", V::Text, G::Queries, false, u"at most NUM rows from each file",
     u"A file is left as soon as it has given NUM rows; with -c, NUM occurrences.",
     [](A& a, const QString& v) {
         bool ok = false;
         // toLongLong would take a leading "+", so it is refused by hand; "-m -1" fails on the
         // sign, "-m 1.5" and "-m ten" on ok being false.
         const qint64 count = v.toLongLong(&ok);
         if (!ok || count < 0 || v.startsWith(QLatin1Char('+')))
             return QStringLiteral("option --max-count needs a number of rows, not '%1'").arg(v);
         a.options.maxRowsPerFile = count;
         // maxCountGiven tells an explicit "-m 0" from no -m at all; with 0 the command returns no
         // rows without reading any file.
         a.maxCountGiven = true;
         return QString();
     }},
    {u"files-from", QChar(), u"FILE", V::File, G::Files, true,
     u"the files named in FILE, one per line or NUL-separated (-: stdin)",
     u"A list that holds a NUL byte is NUL-separated, as find -print0 and git ls-files -z write it; otherwise "
     u"each line is one path.",
     [](A& a, const QString& v) {
         // listFile marks path as a list of names read when the command runs; since the inputs are
         // no longer empty, a piped standard input is not added as a file of its own.
         a.inputs.append({true, v});
         return QString();
     }},
    {u"ext", QChar(), u"EXT", V::Extension, G::Files, true, u"in folders, only files named *.EXT (default: all)",
     u"A folder is walked with all its sub-folders, breadth-first, as \"Add All Files In Folder\" walks it. "
     u"The extension matches in either case.",
     [](A& a, const QString& v) {
         // Kept as given; the filter built from these applies only to files found by walking a
         // folder, not to files named or listed.
         a.extensions.append(v);
         return QString();
     }},
    {u"glob", QLatin1Char('g'), u"GLOB", V::Text, G::Files, true,
     u"in folders, only files matching GLOB; !GLOB leaves them out",
     u"As ripgrep's globs: * and ? stand for any characters but /, [...] for one of them, ** for any folders. "
     u"A glob without / is matched against the file's name, one with / against its path below the folder "
     u"given. The last glob that matches decides; with any GLOB given, a file no GLOB matches is left out.",
     [](A& a, const QString& v) {
         // Kept in order because the last glob that matches decides; the command checks each one
         // with globFault and stops before any query is read if one is bad.
         a.globs.append(v);
         return QString();
     }},
    {u"binary",
     QChar(),
     {},
     V::None,
     G::Files,
     false,
     u"in folders, also search binary files (a NUL in the first 64 KiB)",
     u"Without it a folder's file whose first 64 KiB hold a NUL byte, and that starts with no byte-order mark, "
     u"is skipped. Files named on the command line are always searched.",
     [](A& a, const QString&) {
         // Read by the folder filter only, which is why files named on the command line are
         // searched either way.
         a.searchBinary = true;
         return QString();
     }},
    {u"search-zip",
     QLatin1Char('z'),
     {},
     V::None,
     G::Files,
     false,
     u"read compressed files, archives and documents as the text they hold",
     u"gzip, bzip2, xz, lzma, zstd and lz4 files give their content; each file in a zip, tar or 7z archive "
     u"(nested ones too) is searched as a file of its own, named archive.zip{dir/member.txt} in every output; "
     u"Word, Excel, PowerPoint, OpenDocument, EPUB and PDF documents give their text. What they are is told by "
     u"their first bytes; --ext and -g see the archive's own name. A member that is binary is skipped. An "
     u"archive that cannot be read, an encrypted member or one that expands too far is reported and passed "
     u"over.",
     [](A& a, const QString&) {
         // Passed to the extraction engine as setReadInside for every file of the run.
         a.readInside = true;
         return QString();
     }},
    {u"hidden",
     QChar(),
     {},
     V::None,
     G::Files,
     false,
     u"in folders, also walk hidden folders and search hidden files",
     u"A name that starts with a dot is hidden: without --hidden a walk leaves out such files and does not enter "
     u"such folders (.git among them). A hidden file or folder named on the command line is searched.",
     [](A& a, const QString&) {
         // A walk rule only: a hidden name given on the command line is searched regardless.
         a.walk.hidden = true;
         return QString();
     }},
    {u"ignore-files",
     QChar(),
     {},
     V::None,
     G::Files,
     false,
     u"in folders, leave out what .gitignore, .ignore and .git/info/exclude ignore",
     u"As git and ripgrep read them: the ignore files of each folder walked and of the folders above the one "
     u"given; a .ignore outranks a .gitignore; .gitignore and .git/info/exclude count only inside a git "
     u"repository. Files named on the command line are searched whatever the ignore files say.",
     [](A& a, const QString&) {
         // Also a walk rule, so ignore files never remove a file named on the command line.
         a.walk.ignoreFiles = true;
         return QString();
     }},
    {u"replace", QLatin1Char('r'), u"TEMPLATE", V::Text, G::Output, false,
     u"each row is TEMPLATE: $0 the match, $1 or ${name} a group, $$ a $",
     u"A group that is unset, or that the query does not have, gives nothing. De-duplication and "
     u"--with-filename apply to the row the template gives.",
     [](A& a, const QString& v) {
         QString error;
         // parse leaves error empty on success; a later -r replaces an earlier template. A
         // template also makes the engine read back capture groups, as --json does.
         a.replacement = RowTemplate::parse(v, error);
         return error;
     }},
    {u"count",
     QLatin1Char('c'),
     {},
     V::None,
     G::Output,
     false,
     u"each distinct row once, led by its number of occurrences and a tab",
     u"In the order the rows were first found, as sort | uniq -c would count them.",
     [](A& a, const QString&) {
         // Clashes with --json, --csv, --table, -l and -n; with -q it is not applied, so -q still
         // answers at the first row.
         a.count = true;
         return QString();
     }},
    {u"table",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"one row per file: its path, then a column per query",
     u"A column's heading is the name of the query's first named group, else the query. A cell holds the "
     u"query's rows in that file (after --replace), each once, in text order, joined by \"; \"; a file with no "
     u"row gives no line. Tab-separated (a tab, line break or backslash in a cell written as \\t, \\n, \\r, "
     u"\\\\), or with --csv, --json (one object per file) or --xlsx.",
     [](A& a, const QString&) {
         // Clashes with --count, --save, -l and -n; the command builds one heading per query and
         // gives each cell the query's rows.
         a.table = true;
         return QString();
     }},
    {u"with-filename",
     QLatin1Char('H'),
     {},
     V::None,
     G::Output,
     false,
     u"start each row with its file's path and a colon",
     u"As \"Show source filename next to extracted text\" in the window, with a colon after the path, as grep "
     u"and ripgrep write it. The path is as given on the command line or found by the walk.",
     [](A& a, const QString&) {
         // Besides the path before each row, this turns on path colouring when colours are used.
         a.options.withFileName = true;
         return QString();
     }},
    {u"line-number",
     QLatin1Char('n'),
     {},
     V::None,
     G::Output,
     false,
     u"put the line of the match, and a colon, before each row (after the path)",
     u"Lines are counted from 1, where the match starts.",
     [](A& a, const QString&) {
         // Line numbers make the engine count match positions even for plain rows.
         a.options.lineNumber = true;
         return QString();
     }},
    {u"column",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"put the column of the match, and a colon, after its line (implies -n)",
     u"Columns are counted in characters from 1, where the match starts.",
     [](A& a, const QString&) {
         a.options.lineNumber = true;
         // --column sets lineNumber too, so every check on -n covers it: both clash with --count
         // and --table.
         a.options.column = true;
         return QString();
     }},
    {u"files-with-matches",
     QLatin1Char('l'),
     {},
     V::None,
     G::Output,
     false,
     u"write only the path of each file that gives a row",
     u"A file is left at its first row.",
     [](A& a, const QString&) {
         // With -l the printer writes each path as the system's file-name bytes, and the option
         // clashes with every other output shape.
         a.filesOnly = true;
         return QString();
     }},
    {u"quiet",
     QLatin1Char('q'),
     {},
     V::None,
     G::Output,
     false,
     u"write nothing; exit 0 at the first row",
     u"The run ends at the first row found, with exit status 0 even when a failure came before it.",
     [](A& a, const QString&) {
         // Clashes with --save and --xlsx; the command sends rows to a printer that only sets the
         // stop flag, so the first row ends the run.
         a.quiet = true;
         return QString();
     }},
    {u"only-matching",
     QLatin1Char('o'),
     {},
     V::None,
     G::Output,
     false,
     u"accepted for grep's habit: each row is a match already",
     {},
     [](A&, const QString&) { return QString(); }},
    {u"color", QChar(), u"WHEN", V::Text, G::Output, false,
     u"mark paths, lines and matches in colour: auto (on a terminal), always, never",
     u"The colours are ripgrep's: the path magenta, the line number green, the match bold red. With auto, "
     u"rows are marked only on a terminal whose TERM is not dumb.",
     [](A& a, const QString& v) {
         // Only the three exact lower-case words are accepted, so "--color=Never" fails; the last
         // --color given wins.
         if (v == u"auto")
             a.color = A::Color::Auto;
         else if (v == u"always")
             a.color = A::Color::Always;
         else if (v == u"never")
             a.color = A::Color::Never;
         else
             return QStringLiteral("option --color needs auto, always or never, not '%1'").arg(v);
         return QString();
     }},
    {u"keep-duplicates",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"write every match, also a row already written",
     u"By default a line that was already written is left out, as the window leaves out a row already listed.",
     [](A& a, const QString&) {
         // Clashes with --unique; for --json and --csv the command keeps duplicates even without
         // it.
         a.options.keepDuplicates = true;
         return QString();
     }},
    {u"null",
     QLatin1Char('0'),
     {},
     V::None,
     G::Output,
     false,
     u"end each row with a NUL byte, not a line feed",
     {},
     [](A& a, const QString&) {
         // The printer then ends each row with '\0' in place of a line feed.
         a.nullEnds = true;
         return QString();
     }},
    {u"json",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"one JSON object per row: path, line, column, query, text, groups",
     u"line and column (in characters) are where the match starts, both counted from 1; query is the "
     u"query's place in the list, from 1; text is the row's text without its path; groups holds the capture "
     u"groups' texts, null for a group that is unset.",
     [](A& a, const QString&) { return setFormat(a, A::Format::Json); }},
    {u"csv",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"CSV (RFC 4180) under the heading path,line,column,query,text",
     u"The fields are those of --json but the groups.",
     [](A& a, const QString&) { return setFormat(a, A::Format::Csv); }},
    {u"unique",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"with --json or --csv, only the first occurrence of each row",
     u"Without it --json and --csv give every match, each with its own place.",
     [](A& a, const QString&) {
         // Matters only with --json or --csv, where the command otherwise turns on keepDuplicates;
         // ignored for --table.
         a.unique = true;
         return QString();
     }},
    {u"save", QChar(), u"FILE", V::NewFile, G::Output, false, u"also save the rows as padded text in FILE",
     u"As \"Save Results As Text File\" in the window: the heading \"Results\" and one line per row, padded "
     u"with blanks to the longest (rows over 1,024 characters are not padded to), each ended by a tab and CR LF. "
     u"FILE is replaced only once it is complete: a run that fails before it starts, or a FILE that cannot be "
     u"written, leaves a file there as it was. The new FILE keeps the permissions of the old, and its owner where "
     u"you may set it; a FILE you may not write, or one with more than one hard link, is refused.",
     [](A& a, const QString& v) {
         // Only the path is stored here; the parser already refused an empty one, and the command
         // refuses a run whose inputs include this file.
         a.saveFile = v;
         return QString();
     }},
    {u"xlsx", QChar(), u"FILE", V::NewFile, G::Output, false, u"also save the rows as a workbook (.xlsx) in FILE",
     u"As \"Save Results As Excel File\" in the window, every cell written as text under the heading "
     u"\"Results\"; a file already there is replaced once the workbook is complete, as --save replaces its FILE. "
     u"--save and --xlsx may not name one file.",
     [](A& a, const QString& v) {
         // The same rules as --save apply: an empty path is refused, and with -q it is a clash.
         a.xlsxPath = v;
         return QString();
     }},
    {u"help",
     QLatin1Char('h'),
     {},
     V::None,
     G::Information,
     false,
     u"show this text",
     {},
     [](A& a, const QString&) {
         // Setting it lets the parser return before the checks for a query, a file and clashes.
         a.help = true;
         return QString();
     }},
    {u"version",
     QChar(),
     {},
     V::None,
     G::Information,
     false,
     u"show the version",
     {},
     [](A& a, const QString&) {
         // Like --help, it skips the parser's later checks.
         a.version = true;
         return QString();
     }},
};

// Each example pairs a command line with what it finds, in the order they are listed.
const UsageExample kExamples[] = {
    {u"quarrow extract -i -g '*.{txt,log}' -e '[a-z.]+@[a-z.]+' notes.txt logs/",
     u"e-mail addresses, in either case, in notes.txt and in the .txt and .log files under logs/"},
    {u"git ls-files -z | quarrow extract --files-from - -c -r '$1' -e 'TODO\\((\\w+)\\)'",
     u"who holds how many TODOs in the files git tracks, counted"},
    {u"curl -s URL | quarrow extract --json -e '(?<year>\\d{4})-\\d\\d-\\d\\d'",
     u"dates on a web page, as JSON lines with their line, column and groups"},
};
} // namespace

std::span<const ExtractOption> extractOptions()
{
    // The span covers the whole table in its written order, which is the order the help lists the
    // options in.
    return kOptions;
}

QStringView groupHeading(OptionGroup group)
{
    // Each OptionGroup value has a case; the empty view after the switch is reached only by a
    // value outside the enum.
    switch (group) {
    case OptionGroup::Queries:
        return u"Queries";
    case OptionGroup::Files:
        return u"Files";
    case OptionGroup::Output:
        return u"Output";
    case OptionGroup::Information:
        return u"Information";
    }
    return {};
}

std::span<const UsageExample> usageExamples()
{
    // A span over the examples, in the order written.
    return kExamples;
}
