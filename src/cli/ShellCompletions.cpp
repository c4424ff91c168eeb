/*
 * Builds the bash, zsh and fish completion scripts from extractOptions(). Each option is turned
 * into its spellings and sorted by its value: one that takes a file, one that takes some other
 * value, or none. Each shell's script is then filled with these, using that shell's quoting rules.
 * Only the "extract" command has options; the first word offers extract, --help, --version and
 * files.
 */
#include "cli/ShellCompletions.h"

#include "cli/ExtractOptions.h"

#include <QStringList>

namespace {
const QString kCommandSummary = QStringLiteral("extract text without opening the window");
const QString kHelpSummary = QStringLiteral("show the usage text");
const QString kVersionSummary = QStringLiteral("show the version");

bool completesFiles(OptionValue value)
{
    // Both a file that is read and a file to be made complete as paths.
    return value == OptionValue::File || value == OptionValue::NewFile;
}

// Every spelling of the option: "-e" and "--regexp", or only "--ext".
QStringList spellings(const ExtractOption& option)
{
    QStringList names;
    // A null short name means the option has only its long spelling.
    if (!option.shortName.isNull())
        names << QStringLiteral("-") + option.shortName;
    names << QStringLiteral("--") + option.longName.toString();
    return names;
}

// Inside single quotes of a POSIX shell.
QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // A quote closes the quoting, is escaped, and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Inside single quotes of fish, which knows only the escapes \\ and \'.
QString fishQuoted(const QString& text)
{
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped, or the backslash added for each quote
    // would be doubled too: a'b becomes 'a\'b'.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A description in an _arguments entry, where brackets and colons end fields.
QString zshDescription(QStringView text)
{
    QString escaped = text.toString();
    // The backslash comes first in the list for the same reason, so "a:b" becomes "a\:b" and later
    // escapes are not escaped again.
    for (const QChar special : {QLatin1Char('\\'), QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':')})
        escaped.replace(special, QStringLiteral("\\") + special);
    return escaped;
}

// One _arguments entry per spelling, e.g. '*-e+[a query]:PATTERN: ' and '*--regexp=[a query]:PATTERN: '.
QStringList zshArgumentEntries(const ExtractOption& option)
{
    const QStringList names = spellings(option);
    QString exclusions;
    // A repeatable option may appear any number of times. An Information option shuts out
    // everything else. Other options shut out their own spellings once used, for example "(-e
    // --regexp)".
    if (option.repeatable)
        exclusions = QStringLiteral("*");
    else if (option.group == OptionGroup::Information)
        exclusions = QStringLiteral("(- *)"); // after --help nothing else is offered
    else if (names.size() > 1)
        exclusions = QLatin1Char('(') + names.join(QLatin1Char(' ')) + QLatin1Char(')');
    QStringList entries;
    for (const QString& name : names) {
        QString entry = exclusions + name;
        if (option.takesValue())
            entry += name.startsWith(QStringLiteral("--")) ? QLatin1Char('=') : QLatin1Char('+');
        entry += QLatin1Char('[') + zshDescription(option.summary) + QLatin1Char(']');
        if (option.takesValue())
            entry += QLatin1Char(':') + option.valueName.toString() +
                     (completesFiles(option.value) ? QStringLiteral(":_files") : QStringLiteral(": "));
        entries << shellQuoted(entry);
    }
    return entries;
}
} // namespace

QString bashCompletion()
{
    QStringList allNames;
    QStringList fileValued;
    QStringList otherValued;
    // Every spelling is offered after "-"; the value-taking ones also feed the two case patterns.
    for (const ExtractOption& option : extractOptions()) {
        allNames << spellings(option);
        if (completesFiles(option.value))
            fileValued << spellings(option);
        else if (option.takesValue())
            otherValued << spellings(option);
    }
    // A case pattern must not be empty; this one matches no word a user types.
    const auto pattern = [](const QStringList& names) {
        return names.isEmpty() ? QStringLiteral("--no-such-option--") : names.join(QLatin1Char('|'));
    };
    // %1 lists the file-valued spellings; an empty reply there lets "-o default" fall back to file
    // names. %2 lists the other value-taking spellings, where default completion is turned off so
    // nothing is offered. %3 is every spelling plus "--". Once "--" appears among the words,
    // nothing more is offered.
    return QStringLiteral(R"(# bash completion for quarrow                               -*- shell-script -*-
# Made from quarrow's option table when quarrow was built.

_quarrow()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} at=$COMP_CWORD
    # "--opt=value" reaches us as "--opt", "=", "value".
    if [[ $cur == = ]]; then
        cur= prev=${COMP_WORDS[COMP_CWORD-1]}
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    if (( at == 1 )); then
        compopt -o filenames 2>/dev/null
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'extract' -- "$cur") $(compgen -f -- "$cur"))
        fi
        return
    fi
    if [[ ${COMP_WORDS[1]} != extract ]]; then
        COMPREPLY=()
        return
    fi
    local word
    for word in "${COMP_WORDS[@]:2:at-2}"; do
        if [[ $word == -- ]]; then
            COMPREPLY=()
            return
        fi
    done
    case $prev in
        %1)
            COMPREPLY=()
            return
            ;;
        %2)
            compopt +o default 2>/dev/null
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '%3' -- "$cur"))
        return
    fi
    COMPREPLY=()
}
complete -o default -F _quarrow quarrow
)")
        .arg(pattern(fileValued), pattern(otherValued), allNames.join(QLatin1Char(' ')) + QStringLiteral(" --"));
}

// One or two entries per option, then a final entry so that any number of operands complete as
// files.
QString zshCompletion()
{
    QStringList entries;
    for (const ExtractOption& option : extractOptions())
        entries << zshArgumentEntries(option);
    entries << shellQuoted(QStringLiteral("*:file or folder:_files"));
    // At the second word, commands, options and files are offered together. After "extract",
    // shifting the words makes _arguments see extract as the command. -s lets short options be
    // stacked, and -S makes "--" end the options.
    QString text =
        QStringLiteral(R"(#compdef quarrow
# Made from quarrow's option table when quarrow was built.

_quarrow() {
    if (( CURRENT == 2 )); then
        _alternative \
            %1 \
            %2 \
            'files:file:_files'
        return
    fi
    if [[ $words[2] != extract ]]; then
        _files
        return
    fi
    shift words
    (( CURRENT-- ))
    _arguments -s -S \
)")
            .arg(shellQuoted(QStringLiteral("commands:command:((extract\\:\"") + kCommandSummary +
                             QStringLiteral("\"))")),
                 shellQuoted(QStringLiteral("options:option:((--help\\:\"") + kHelpSummary +
                             QStringLiteral("\" --version\\:\"") + kVersionSummary + QStringLiteral("\"))")));
    // Every entry but the last ends with a line continuation, so _arguments gets them all.
    for (qsizetype i = 0; i < entries.size(); ++i)
        text += QStringLiteral("        ") + entries[i] +
                (i + 1 < entries.size() ? QStringLiteral(" \\\n") : QStringLiteral("\n"));
    text += QStringLiteral("}\n\n_quarrow \"$@\"\n");
    return text;
}

QString fishCompletion()
{
    QString text = QStringLiteral("# fish completion for quarrow\n"
                                  "# Made from quarrow's option table when quarrow was built.\n\n");
    // These lines apply only before the command word; the option lines below apply only once
    // extract has been given.
    const QString window = QStringLiteral("complete -c quarrow -n __fish_use_subcommand ");
    text += window + QStringLiteral("-a extract -d ") + fishQuoted(kCommandSummary) + QLatin1Char('\n');
    text += window + QStringLiteral("-l help -d ") + fishQuoted(kHelpSummary) + QLatin1Char('\n');
    text += window + QStringLiteral("-l version -d ") + fishQuoted(kVersionSummary) + QLatin1Char('\n');
    const QString extract = QStringLiteral("complete -c quarrow -n '__fish_seen_subcommand_from extract' ");
    for (const ExtractOption& option : extractOptions()) {
        QString line = extract;
        if (!option.shortName.isNull())
            line += QStringLiteral("-s ") + option.shortName + QLatin1Char(' ');
        line += QStringLiteral("-l ") + option.longName.toString() + QLatin1Char(' ');
        // -r -F requires a value and completes it as a file; -x requires a value and offers no
        // files.
        if (completesFiles(option.value))
            line += QStringLiteral("-r -F ");
        else if (option.takesValue())
            line += QStringLiteral("-x ");
        text += line + QStringLiteral("-d ") + fishQuoted(option.summary.toString()) + QLatin1Char('\n');
    }
    return text;
}
