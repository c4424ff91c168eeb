#include "cli/ExtractArguments.h"

#include "cli/ExtractOptions.h"

namespace {
const ExtractOption* findLong(QStringView name)
{
    for (const ExtractOption& entry : extractOptions())
        if (entry.longName == name)
            return &entry;
    return nullptr;
}

const ExtractOption* findShort(QChar name)
{
    for (const ExtractOption& entry : extractOptions())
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
        const ExtractOption* entry = nullptr;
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
        if (!entry->takesValue() && hasValue)
            return fail(QStringLiteral("option ") + shown + QStringLiteral(" takes no value"));
        if (entry->takesValue() && !hasValue) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("option ") + shown + QStringLiteral(" needs a value"));
            value = arguments[++i];
        }
        if (entry->value == OptionValue::NewFile && value.isEmpty())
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
