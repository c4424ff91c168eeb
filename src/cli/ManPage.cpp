/*
 * Builds the roff source of the quarrow(1) man page as one text. The fixed sections are raw
 * strings already written in roff. The options and examples sections are generated from
 * extractOptions(), groupHeading() and usageExamples(), so they follow the table. Each text taken
 * from the table passes through roff(), so its backslashes and a leading dot are not read as
 * requests.
 */
#include "cli/ManPage.h"

#include "cli/ExtractOptions.h"

#include <QList>

namespace {
// Text set as is: backslashes escaped, and a line that would start with a control character kept as text.
QString roff(QStringView text)
{
    // The backslash is replaced first, as "\e". The zero-width "\&" keeps a leading "." or "'"
    // from being read as a request.
    QString escaped = text.toString();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

// A command-line word in bold, its hyphens as minus signs so that the page can be searched and copied.
QString bold(QStringView word)
{
    QString escaped = roff(word);
    // Done after roff, so the "\-" it makes is not escaped again; "--regexp" comes out as
    // "\-\-regexp".
    escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    return QStringLiteral("\\fB") + escaped + QStringLiteral("\\fR");
}

QString italic(QStringView word)
{
    return QStringLiteral("\\fI") + roff(word) + QStringLiteral("\\fR");
}

// "-e, --regexp=PATTERN" with the option names in bold and the value in italics.
QString optionHeading(const ExtractOption& option)
{
    QString heading;
    // QChar() marks that there is no short name. For "e", "regexp" and "PATTERN" the result is
    // "\fB\-e\fR, \fB\-\-regexp\fR=\fIPATTERN\fR".
    if (!option.shortName.isNull())
        heading += bold(QStringLiteral("-") + option.shortName) + QStringLiteral(", ");
    heading += bold(QStringLiteral("--") + option.longName.toString());
    if (option.takesValue())
        heading += QLatin1Char('=') + italic(option.valueName);
    return heading;
}

// A one-line summary of the tables, which starts in lower case, as the start of a sentence.
QString capitalised(QStringView text)
{
    // Only the first character changes, and an empty text stays empty.
    QString sentence = text.toString();
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

// The one-line summary as a sentence, then the further details.
QString optionDescription(const ExtractOption& option)
{
    QString sentence = capitalised(option.summary) + QLatin1Char('.');
    if (!option.details.isEmpty())
        sentence += QLatin1Char(' ') + option.details.toString();
    // The note is added unless the details already say "several times", so it is never said twice.
    if (option.repeatable && !option.details.contains(u"several times"))
        sentence += QStringLiteral(" May be given several times.");
    // The whole description is one output line, so roff only has to look at its start.
    return roff(sentence);
}

QString optionsSection()
{
    QString text = QStringLiteral(".SH OPTIONS\n");
    // Groups come in the order of kOptionGroups, and within a group the options keep their order
    // in the table. Each option is one tagged paragraph (.TP) with its heading as the tag.
    for (const OptionGroup group : kOptionGroups) {
        text += QStringLiteral(".SS ") + groupHeading(group).toString() + QLatin1Char('\n');
        for (const ExtractOption& option : extractOptions())
            if (option.group == group)
                text += QStringLiteral(".TP\n") + optionHeading(option) + QLatin1Char('\n') +
                        optionDescription(option) + QLatin1Char('\n');
        // The "--" entry is written here by hand, as the last entry of the Information group.
        if (group == OptionGroup::Information)
            text += QStringLiteral(".TP\n") + bold(u"--") + QStringLiteral("\nThe arguments after it are files.\n");
    }
    text += QStringLiteral(".PP\n"
                           "A value follows its option as the next argument (\\fB\\-e\\fR \\fIPATTERN\\fR), joined "
                           "to a short option (\\fB\\-e\\fR\\fIPATTERN\\fR) or after an equals sign "
                           "(\\fB\\-\\-regexp\\fR=\\fIPATTERN\\fR).\n");
    return text;
}

QString examplesSection()
{
    QString text = QStringLiteral(".SH EXAMPLES\n");
    // Each example is a paragraph with its explanation and a colon. The command follows, indented
    // by 4 and in no-fill mode (.nf/.fi), so its line is kept as typed.
    for (const UsageExample& example : usageExamples())
        text += QStringLiteral(".PP\n") + roff(capitalised(example.explanation)) +
                QStringLiteral(":\n.PP\n.RS 4\n.nf\n") + roff(example.command) + QStringLiteral("\n.fi\n.RE\n");
    return text;
}

// Already in roff, with "\-" and "\(lq" written out, so it is never passed through roff().
const char16_t kHead[] = uR"(.SH NAME
quarrow \- extract text from many files at once with regular expressions
.SH SYNOPSIS
\fBquarrow\fR [\fIFILE\fR|\fIDIR\fR]...
.br
\fBquarrow extract\fR [\fIOPTION\fR]... (\fB\-e\fR \fIPATTERN\fR | \fB\-f\fR \fIQUERYFILE\fR)... [\fIFILE\fR|\fIDIR\fR|\fB\-\fR]...
.br
\fBquarrow\fR \fB\-\-help\fR | \fB\-\-version\fR
.SH DESCRIPTION
Quarrow pulls pieces of text out of many text files at once with regular expressions (PCRE2: look-ahead,
lazy repetition, back-references).
Every query runs over the text of every file, and the text of every match becomes one row of results.
.PP
Without a command,
.B quarrow
opens its window.
Each
.I FILE
named on the command line starts in the window's file list, and each
.I DIR
adds every file of its tree, as dropping the folder on the list does.
In the window, fill the list of files (\(lqAdd Files\(rq, a folder, drag and drop, or a text file that lists
paths) and the list of regular expressions (typed, loaded from a text file, or picked from the library of
examples), then press \(lqStart Extracting\(rq.
The results can be pruned by a typed text, saved as padded text, copied to the clipboard or opened as a
spreadsheet workbook.
F5 or Ctrl+Return starts extracting, Ctrl+O adds files and Ctrl+S saves the results as text.
.PP
.B quarrow extract
runs every query over every file without a window, as \(lqStart Extracting\(rq does, and writes the text of
each match as one line of standard output (UTF\-8).
A line already written is left out unless
.B \-\-keep\-duplicates
is given.
A folder given as
.I DIR
is walked with all its sub-folders.
With no
.IR FILE ,
or with
.B \-
in its place, the text piped in on standard input is searched.
Failures are written to standard error, one line each.
The command line never reads or writes the window's settings.
)";

const char16_t kTail[] = uR"(.SH EXIT STATUS
.TP
.B 0
A line was written (for the window: it was closed).
.TP
.B 1
No line was written (for the window: there was no display to open it on).
.TP
.B 2
A failure was reported, or the command line was wrong.
.SH FILES
.TP
.I ~/.config/Dervane/Quarrow.ini
The window's settings (section Quarrow), written the moment they change: the two extraction options, the
query list, the last folder and extension of a folder import and the list of sample files.
.TP
.I x/o.cjs
An optional skin: a Qt style sheet in UTF\-8.
.TP
.I HAND\-M.CUR
An optional pointer (a Windows cursor file) shown over the push buttons.
.TP
.I drag.ico
An optional pointer shown while a row of the file list is dragged to a new place.
.TP
.I Samples/
The sample text files that \(lqLoad Sample/Example Files\(rq adds.
.PP
The optional files and the sample folder are looked for first in the folder that holds the
.B quarrow
executable, then under
.I quarrow/
in each data folder of the XDG base directories:
.I $XDG_DATA_HOME
(by default
.IR ~/.local/share/quarrow/ ),
then each folder of
.I $XDG_DATA_DIRS
(by default
.I /usr/local/share/quarrow/
and
.IR /usr/share/quarrow/ ),
and last
.I share/quarrow/
under the prefix the program is installed in.
The first folder that holds a file is used.
)";

const char16_t kSeeAlso[] = uR"(.SH SEE ALSO
.BR grep (1),
.BR rg (1),
.BR pcre2pattern (3)
)";
} // namespace

QString manPage(const QString& version)
{
    // The .TH date field is left empty, and the version, the only outside text here, goes through
    // roff. The sections follow as NAME, SYNOPSIS and DESCRIPTION, then OPTIONS, EXIT STATUS,
    // FILES, EXAMPLES and SEE ALSO.
    return QStringLiteral(".TH QUARROW 1 \"\" \"quarrow %1\" \"User Commands\"\n").arg(roff(version)) +
           QString::fromUtf16(kHead) + optionsSection() + QString::fromUtf16(kTail) + examplesSection() +
           QString::fromUtf16(kSeeAlso);
}
