/*
 * Parses a --replace template into a list of parts (literal runs, groups by number, groups by
 * name) and expands it for each match. parse walks the text once, gathering literal characters
 * until a $ form ends the run. Each distinct ${name} is stored once in m_names, and its parts hold
 * that index. resolveNames maps those names to one query's group numbers, and expand takes that
 * vector, so one parsed template serves queries whose groups are numbered differently.
 */
#include "rows/RowTemplate.h"

namespace {
// Only ASCII letters, digits and underscore, so a non-ASCII letter inside ${...} fails the parse.
bool isNameChar(QChar c)
{
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber());
}

bool isAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A group number too large for any pattern stands for a group the query does not have.
int groupNumber(QStringView digits)
{
    // toInt fails when the digits overflow an int, as in $99999999999; the part then names a group
    // past any list, which expand skips.
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 1 << 30;
}
} // namespace

std::optional<RowTemplate> RowTemplate::parse(const QString& text, QString& error)
{
    RowTemplate result;
    QString literal;
    // flush turns the pending literal run into one part, so adjacent characters and $$ make a
    // single part; it runs before each group part is pushed to keep the parts in text order.
    const auto flush = [&] {
        if (!literal.isEmpty())
            result.m_parts.push_back({literal, -1, -1});
        literal.clear();
    };
    // Positions in the message count from 1: a stray '$' at index 4 is reported at position 5.
    const auto fail = [&](qsizetype at, const QString& what) {
        error = QStringLiteral("bad template for --replace at position %1: %2").arg(at + 1).arg(what);
        return std::nullopt;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('$')) {
            literal += text[i];
            continue;
        }
        const qsizetype dollar = i;
        if (i + 1 >= text.size())
            return fail(dollar, QStringLiteral("'$' at the end (write $$ for a dollar sign)"));
        const QChar next = text[i + 1];
        if (next == QLatin1Char('$')) {
            literal += next;
            ++i;
            continue;
        }
        // Digits after $ are taken greedily and only in ASCII: "$12x" is group 12 then the literal
        // "x"; write ${1}2 for group 1 followed by a 2.
        if (next.isDigit() && next.unicode() < 128) {
            qsizetype end = i + 1;
            while (end < text.size() && text[end].unicode() < 128 && text[end].isDigit())
                ++end;
            flush();
            result.m_parts.push_back({{}, groupNumber(QStringView(text).sliced(i + 1, end - i - 1)), -1});
            // i is left on the last digit so that the loop's ++i resumes right after it.
            i = end - 1;
            continue;
        }
        if (next == QLatin1Char('{')) {
            // The first '}' after the brace closes it, so "${}" and "${a-b}" both fail the name
            // check below.
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0)
                return fail(dollar, QStringLiteral("'${' without its '}'"));
            const QStringView name = QStringView(text).sliced(i + 2, close - i - 2);
            if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isNameChar))
                return fail(dollar, QStringLiteral("'${%1}' is not a group number or name").arg(name));
            flush();
            // ${2} is the same as $2; any other name is stored once: "${y}-${y}" gives two parts
            // with name index 0 and the literal "-" between them.
            if (isAllDigits(name)) {
                result.m_parts.push_back({{}, groupNumber(name), -1});
            } else {
                qsizetype index = result.m_names.indexOf(name.toString());
                if (index < 0) {
                    index = result.m_names.size();
                    result.m_names << name.toString();
                }
                result.m_parts.push_back({{}, -1, static_cast<int>(index)});
            }
            i = close;
            continue;
        }
        // Any other character after $, such as a space or a letter, is an error rather than
        // literal text.
        return fail(dollar, QStringLiteral("'$' must be followed by a group number, {name} or $"));
    }
    flush();
    return result;
}

std::vector<int> RowTemplate::resolveNames(const QStringList& groupNames) const
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<size_t>(m_names.size()));
    // indexOf gives -1 for a name the query's groups lack; expand then adds nothing for that part.
    for (const QString& name : m_names)
        numbers.push_back(static_cast<int>(groupNames.indexOf(name)));
    return numbers;
}

void RowTemplate::expand(QStringView match, GroupTexts groups, const std::vector<int>& names, QString& out) const
{
    for (const Part& part : m_parts) {
        // A named part takes its number from names; a names vector shorter than m_names turns the
        // part into -1.
        int number = part.number;
        if (part.name >= 0)
            number = static_cast<size_t>(part.name) < names.size() ? names[static_cast<size_t>(part.name)] : -1;
        // A negative number means a literal part, which adds its text, or an unresolved name,
        // which adds nothing.
        if (number < 0) {
            if (part.name < 0)
                out += part.literal;
        } else if (number == 0) {
            out += match;
        } else if (static_cast<size_t>(number) <= groups.size() && groups[static_cast<size_t>(number) - 1]) {
            out += *groups[static_cast<size_t>(number) - 1];
        }
    }
}
