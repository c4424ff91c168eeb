#include "cli/ExtractOptions.h"

#include "cli/ExtractArguments.h"

namespace {
using G = OptionGroup;
using V = OptionValue;

// In the order --help and the man page list them, group by group.
const ExtractOption kOptions[] = {
    {u"regexp", QLatin1Char('e'), u"PATTERN", V::Text, G::Queries, true,
     u"a query (PCRE2 syntax), its outer spaces removed", u"May be given several times.",
     [](ExtractArguments& a, const QString& v) {
         a.queries.append({false, v});
     }},
    {u"query-file", QLatin1Char('f'), u"FILE", V::File, G::Queries, true, u"the queries in FILE, one per line",
     u"The queries of -e and -f run in the order given on the command line.",
     [](ExtractArguments& a, const QString& v) {
         a.queries.append({true, v});
     }},
    {u"files-from",
     QChar(),
     u"FILE",
     V::File,
     G::Files,
     true,
     u"the files named in FILE, one path per line",
     {},
     [](ExtractArguments& a, const QString& v) {
         a.inputs.append({true, v});
     }},
    {u"ext", QChar(), u"EXT", V::Extension, G::Files, false, u"in folders, only files named *.EXT (default *: all)",
     u"A folder is walked with all its sub-folders, breadth-first, as \"Add All Files In Folder\" walks it.",
     [](ExtractArguments& a, const QString& v) { a.extension = v; }},
    {u"with-filename",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"start each row with its file's path and a space",
     u"As \"Show source filename next to extracted text\" in the window.",
     [](ExtractArguments& a, const QString&) { a.options.withFileName = true; }},
    {u"keep-duplicates",
     QChar(),
     {},
     V::None,
     G::Output,
     false,
     u"write every match, also a line already written",
     u"By default a line that was already written is left out, as the window leaves out a row already listed.",
     [](ExtractArguments& a, const QString&) { a.options.keepDuplicates = true; }},
    {u"save", QChar(), u"FILE", V::NewFile, G::Output, false, u"also save the rows as padded text in FILE",
     u"As \"Save Results As Text File\" in the window: the heading \"Results\" and one line per row, padded "
     u"with blanks to the longest (rows over 1,024 characters are not padded to), each ended by a tab and CR LF. "
     u"FILE is replaced only once it is complete: a run that fails before it starts, or a FILE that cannot be "
     u"written, leaves a file there as it was.",
     [](ExtractArguments& a, const QString& v) { a.saveFile = v; }},
    {u"xlsx", QChar(), u"FILE", V::NewFile, G::Output, false, u"also save the rows as a workbook (.xlsx) in FILE",
     u"As \"Save Results As Excel File\" in the window, every cell written as text under the heading "
     u"\"Results\"; a file already there is replaced.",
     [](ExtractArguments& a, const QString& v) { a.xlsxPath = v; }},
    {u"help",
     QLatin1Char('h'),
     {},
     V::None,
     G::Information,
     false,
     u"show the usage text",
     {},
     [](ExtractArguments& a, const QString&) { a.help = true; }},
};

const UsageExample kExamples[] = {
    {u"quarrow extract -e '[a-z]+@[a-z.]+' notes.txt logs/",
     u"e-mail addresses in notes.txt and in every file under logs/"},
    {u"quarrow extract --ext txt -f queries.txt --with-filename DIR",
     u"the queries of queries.txt over the *.txt files under DIR, each row led by its file's path"},
    {u"quarrow extract -e '\\d{4}-\\d\\d-\\d\\d' --save dates.txt --xlsx dates.xlsx FILE...",
     u"dates, written to standard output, to a padded text file and to a workbook"},
};
} // namespace

std::span<const ExtractOption> extractOptions()
{
    return kOptions;
}

QStringView groupHeading(OptionGroup group)
{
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
    return kExamples;
}
