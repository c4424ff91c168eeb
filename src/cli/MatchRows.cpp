/*
 * Turns each match into the row that --replace, --count, --json or --csv asks for. The constructor
 * resolves the template's group names once per query. appendMatch builds the plain row in m_row
 * and then takes one of two paths: with --count it tallies the row for finish(); otherwise it
 * drops repeated rows and hands the row to write(). write() formats the row into m_line and passes
 * both the plain row and the formatted line to RunOutputs. m_row and m_line are reused for every
 * match, and finish() must run after the last match for --count to write anything.
 */
#include "cli/MatchRows.h"

#include "cli/RunOutputs.h"
#include "text/Utf8Encoding.h"

MatchRows::MatchRows(const ExtractArguments& arguments, const QList<QStringList>& groupNames, RunOutputs& outputs)
    : m_arguments(arguments)
    , m_outputs(outputs)
{
    // m_names is indexed by query number, so it stays empty when there is no template, and queries
    // past its end expand with no names.
    if (m_arguments.replacement)
        for (const QStringList& names : groupNames)
            m_names.push_back(m_arguments.replacement->resolveNames(names));
}

bool MatchRows::needed(const ExtractArguments& arguments)
{
    // Plain rows without a template or a count are left to the ordinary sink.
    return arguments.replacement || arguments.count || arguments.format != ExtractArguments::Format::Rows;
}

QString MatchRows::heading() const
{
    if (m_arguments.format != ExtractArguments::Format::Csv)
        return {};
    // The heading ends like each CSV row: a carriage return unless rows end with NUL, and the sink
    // adds the line feed.
    return QStringLiteral("path,line,column,query,text") + (m_arguments.nullEnds ? QString() : QStringLiteral("\r"));
}

bool MatchRows::appendMatch(const MatchRecord& match)
{
    // The row as the plain output writes it: the path first when asked, then the match or its template.
    m_row.truncate(0);
    if (m_arguments.options.withFileName)
        m_row.append(match.path).append(QLatin1Char(' '));
    // Marks where the match text begins, so the JSON and CSV "text" field leaves out the path
    // prefix that --with-filename added.
    const qsizetype textStart = m_row.size();
    if (m_arguments.replacement) {
        static const std::vector<int> kNoNames;
        // A query number beyond those whose names were resolved expands with an empty name list.
        const auto query = static_cast<size_t>(match.query);
        m_arguments.replacement->expand(match.text, match.groups, query < m_names.size() ? m_names[query] : kNoNames,
                                        m_row);
    } else {
        m_row.append(match.text);
    }

    // Rows are tallied in the order first seen. For example, "a", "b", "a" gives [("a",2),
    // ("b",1)]. Nothing is written yet, and keepDuplicates plays no part here.
    if (m_arguments.count) {
        const auto found = m_countIndex.constFind(m_row);
        if (found != m_countIndex.constEnd()) {
            ++m_counted[*found].second;
        } else {
            m_countIndex.insert(m_row, m_counted.size());
            m_counted.append({m_row, 1});
        }
        return true;
    }
    // Duplicates are judged on the whole row, path included, by its lossless UTF-8 bytes. A row
    // already seen returns false and writes nothing.
    if (!m_arguments.options.keepDuplicates) {
        m_encoded.clear();
        appendUtf8(m_row, m_encoded, true);
        if (!m_seen.insert(m_encoded))
            return false;
    }
    write(QStringView(m_row).sliced(textStart), match);
    return true;
}

void MatchRows::write(QStringView text, const MatchRecord& match)
{
    // Counts rows in every format, including the count rows that finish() writes.
    ++m_rowsWritten;
    switch (m_arguments.format) {
    case ExtractArguments::Format::Rows:
        // For plain rows the row is also the line written.
        m_outputs.appendFormatted(m_row, m_row);
        return;
    case ExtractArguments::Format::Json: {
        // Queries are numbered from 1, so query 0 is written as "query":1. A group that did not
        // take part is written as null.
        m_line = QStringLiteral("{\"path\":");
        appendJsonString(match.path, m_line);
        m_line += QStringLiteral(",\"line\":%1,\"column\":%2,\"query\":%3,\"text\":")
                      .arg(match.line)
                      .arg(match.column)
                      .arg(match.query + 1);
        appendJsonString(text, m_line);
        m_line += QStringLiteral(",\"groups\":[");
        for (size_t i = 0; i < match.groups.size(); ++i) {
            if (i > 0)
                m_line += QLatin1Char(',');
            if (match.groups[i])
                appendJsonString(*match.groups[i], m_line);
            else
                m_line += QStringLiteral("null");
        }
        m_line += QStringLiteral("]}");
        break;
    }
    case ExtractArguments::Format::Csv:
        // Truncating rather than reassigning keeps m_line's capacity across rows.
        m_line.truncate(0);
        appendCsvField(match.path, m_line);
        m_line += QStringLiteral(",%1,%2,%3,").arg(match.line).arg(match.column).arg(match.query + 1);
        appendCsvField(text, m_line);
        if (!m_arguments.nullEnds)
            m_line += QLatin1Char('\r'); // the sink adds the line feed
        break;
    }
    // The files of --save and --xlsx get the plain row, while the standard output gets the
    // formatted line.
    m_outputs.appendFormatted(m_row, m_line);
}

void MatchRows::finish()
{
    // Each distinct row becomes "count<TAB>row", for example "2\ta". Clearing afterwards means a
    // second call writes nothing.
    for (const auto& [row, count] : std::as_const(m_counted)) {
        ++m_rowsWritten;
        m_line = QString::number(count) + QLatin1Char('\t') + row;
        m_outputs.appendFormatted(m_line, m_line);
    }
    m_counted.clear();
    m_countIndex.clear();
}

void MatchRows::setListUpdatesEnabled(bool enabled)
{
    m_outputs.setListUpdatesEnabled(enabled);
}

void appendJsonString(QStringView text, QString& out)
{
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7F ||
                   (c.isHighSurrogate() && (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())) ||
                   (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// Each quote inside a quoted field is doubled: he said "hi" becomes "he said ""hi""".
void appendCsvField(QStringView text, QString& out)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}
