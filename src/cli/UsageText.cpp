/*
 * Builds the help text in order: a fixed usage paragraph, a section for each group in
 * kOptionGroups listing that group's options in the option table's order, the examples, and a
 * fixed paragraph on failures and exit status.
 */
#include "cli/UsageText.h"

#include "cli/ExtractOptions.h"

#include <QList>

namespace {
// "  -e, --regexp=PATTERN" or "      --with-filename".
QString optionLabel(const ExtractOption& option)
{
    // Without a short name the label starts with six spaces, the width of "  -e, ", so every long
    // name begins in the same column.
    QString label = option.shortName.isNull() ? QStringLiteral("      ")
                                              : QStringLiteral("  -") + option.shortName + QStringLiteral(", ");
    label += QStringLiteral("--") + option.longName.toString();
    if (option.takesValue())
        label += QLatin1Char('=') + option.valueName.toString();
    return label;
}

// The column where each summary starts; a label must leave at least one space before it.
constexpr qsizetype kSummaryColumn = 29;

// Example: "  -e, --regexp=PATTERN" has 22 characters, fewer than 28, so it is padded to 29 and
// the summary starts in column 29; a label of 28 or more keeps its length and the summary follows
// on the next line after 29 spaces.
QString optionLine(const QString& label, QStringView summary)
{
    // A label too long for its column puts the summary on a line of its own.
    const QString padded = label.size() < kSummaryColumn - 1
                               ? label.leftJustified(kSummaryColumn, QLatin1Char(' '))
                               : label + QLatin1Char('\n') + QString(kSummaryColumn, QLatin1Char(' '));
    return padded + summary.toString() + QLatin1Char('\n');
}
} // namespace

QString usageText()
{
    QString text = QStringLiteral(
        "Usage: quarrow [FILE|DIR]...   open the window, these files in its file list\n"
        "       quarrow extract [OPTION]... (-e PATTERN | -f QUERYFILE)... [--files-from LISTFILE] [FILE|DIR|-]...\n"
        "       quarrow --help           show this text\n"
        "       quarrow --version        show the version\n"
        "\n"
        "extract runs every query over every file, as \"Start Extracting\" does in the window, and writes the\n"
        "text of each match as one line of standard output (UTF-8). A folder given as DIR is walked with all\n"
        "its sub-folders; a walk leaves out hidden files and folders (names starting with a dot) unless\n"
        "--hidden, binary files unless --binary, and with --ignore-files what ignore files ignore. With no\n"
        "FILE, or with -, the text piped in is searched.\n");
    for (const OptionGroup group : kOptionGroups) {
        text += QLatin1Char('\n') + groupHeading(group).toString() + QStringLiteral(":\n");
        for (const ExtractOption& option : extractOptions())
            if (option.group == group)
                text += optionLine(optionLabel(option), option.summary);
        // The "--" separator has no entry in the option table, so it is added by hand at the end
        // of the Information group.
        if (group == OptionGroup::Information)
            text += optionLine(QStringLiteral("      --"), u"the arguments after it are files");
    }
    text += QStringLiteral("\nExamples:\n");
    // Each example takes two lines: the command indented by two spaces, then its explanation
    // indented by six.
    for (const UsageExample& example : usageExamples())
        text += QStringLiteral("  ") + example.command.toString() + QStringLiteral("\n      ") +
                example.explanation.toString() + QLatin1Char('\n');
    text += QStringLiteral(
        "\n"
        "Failures are written to standard error, one line each. Exit status: 0 when a line was written,\n"
        "1 when none was, 2 when a failure was reported. The settings of the window are not used.\n"
        "--save and --xlsx replace their file only once it is complete, keeping its permissions; a file you\n"
        "may not write, or one with more than one hard link, is refused, never written around.\n");
    return text;
}
