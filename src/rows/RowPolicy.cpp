/*
 * Decides what row each match becomes and where it goes. The row text is the file's path alone for
 * files-only, or else an optional path, line and column prefix followed by the match or its
 * template's expansion. It then takes one of three paths: a table gathers each query's distinct
 * rows into the file's cells and prints them at endFile; counting tallies each distinct row and
 * prints them all with their counts in finish; otherwise repeats are turned away by the seen rows
 * unless kept, and the row is printed at once. beginFile goes before a file's matches, and
 * fileFull tells the caller when to leave the file.
 */
#include "rows/RowPolicy.h"

#include "rows/RowTemplate.h"
#include "text/Utf8Encoding.h"

#include <algorithm>

RowPolicy::RowPolicy(const RowOptions& options, SeenRows& seen, RowPrinter& printer)
    : m_options(options)
    , m_seen(seen)
    , m_printer(printer)
{
}

void RowPolicy::setTemplate(const RowTemplate& rowTemplate, const QList<QStringList>& groupNames)
{
    m_template = &rowTemplate;
    m_names.clear();
    for (const QStringList& names : groupNames)
        m_names.push_back(rowTemplate.resolveNames(names));
}

void RowPolicy::setTemplates(const std::vector<const RowTemplate*>& templates, const QList<QStringList>& groupNames)
{
    m_templates = templates;
    m_names.clear();
    for (qsizetype query = 0; query < groupNames.size(); ++query) {
        // Each query gets the names of its own template, or of the shared one; a query with
        // neither gets none.
        const RowTemplate* rowTemplate = templateOf(static_cast<int>(query));
        m_names.push_back(rowTemplate ? rowTemplate->resolveNames(groupNames[query]) : std::vector<int>());
    }
}

const RowTemplate* RowPolicy::templateOf(int query) const
{
    const auto index = static_cast<size_t>(query);
    // An index past the list, or a null entry, falls back to the shared template, which may be
    // null too.
    if (index < m_templates.size() && m_templates[index])
        return m_templates[index];
    return m_template;
}

void RowPolicy::setTable(int queryCount)
{
    m_table = true;
    m_cells.assign(static_cast<size_t>(queryCount), QString());
    m_cellRows.assign(static_cast<size_t>(queryCount), QSet<QString>());
}

QString RowPolicy::tableHeading(const QString& query, const QStringList& groupNames)
{
    // Group names "" and "year" give "year"; with no non-empty name the query text heads the
    // column.
    for (const QString& name : groupNames)
        if (!name.isEmpty())
            return name;
    return query;
}

void RowPolicy::beginFile(const QString& path)
{
    m_fileRows = 0;
    m_path = path;
}

void RowPolicy::endFile()
{
    if (!m_table)
        return;
    // A file whose queries gave no rows prints nothing.
    if (std::any_of(m_cellRows.begin(), m_cellRows.end(), [](const QSet<QString>& rows) { return !rows.isEmpty(); })) {
        m_printer.print(Row{{}, {}, nullptr, m_path, m_cells});
        ++m_rowsPrinted;
    }
    for (QString& cell : m_cells)
        cell.truncate(0);
    for (QSet<QString>& rows : m_cellRows)
        rows.clear();
}

bool RowPolicy::fileFull() const
{
    // Files-only leaves a file after its first row, table or not.
    return (m_filesOnly && m_fileRows > 0) || (m_options.maxRowsPerFile > 0 && m_fileRows >= m_options.maxRowsPerFile);
}

bool RowPolicy::match(const MatchRecord& match)
{
    // The path first when asked, then the match or its template; a plain match is its own row, uncopied.
    QStringView row = match.text;
    qsizetype valueStart = 0;
    // With a table, files-only prints no paths; each file still ends at its first cell row through
    // fileFull().
    if (m_filesOnly && !m_table) {
        // -l: the file's path once, at its first row; the file is then left (fileFull()).
        ++m_fileRows;
        ++m_rowsPrinted;
        m_printer.print(Row{match.path, match.path, nullptr, {}, {}});
        return true;
    }
    // Table cells never get the prefix. The column is written only with the path or the line
    // number, so column alone adds nothing.
    const bool prefixed = (m_options.withFileName || m_options.lineNumber) && !m_table;
    const RowTemplate* rowTemplate = templateOf(match.query);
    if (prefixed || rowTemplate) {
        m_row.truncate(0);
        if (prefixed && m_options.withFileName)
            m_row.append(match.path).append(m_options.fileNameEnd);
        if (prefixed && m_options.lineNumber)
            m_row.append(QString::number(match.line)).append(QLatin1Char(':'));
        if (prefixed && m_options.column)
            m_row.append(QString::number(match.column)).append(QLatin1Char(':'));
        // The printer gets both the whole row and its value after this point.
        valueStart = m_row.size();
        if (rowTemplate) {
            static const std::vector<int> kNoNames;
            const auto query = static_cast<size_t>(match.query);
            rowTemplate->expand(match.text, match.groups, query < m_names.size() ? m_names[query] : kNoNames, m_row);
        } else {
            m_row.append(match.text);
        }
        row = m_row;
    }

    if (m_table) {
        const auto query = static_cast<size_t>(match.query);
        // A match of a query past the table's queries is dropped.
        if (query >= m_cells.size())
            return false;
        QSet<QString>& given = m_cellRows[query];
        // Most matches repeat a row the cell has: looked up without a copy, which only a new row needs.
        if (given.contains(QString::fromRawData(row.data(), row.size())))
            return false;
        const QString text = row.toString();
        given.insert(text);
        QString& cell = m_cells[query];
        // Rows "a" then "b" make the cell "a; b"; a later "a" was already turned away above.
        if (given.size() > 1)
            cell.append(QStringLiteral("; "));
        cell.append(text);
        // Counts toward the file's limit, but a row is printed only at endFile.
        ++m_fileRows;
        return true;
    }
    if (m_counting) {
        m_encoded.clear();
        // Rows are keyed by their UTF-8 bytes. The set's number is its place in m_counts, since
        // both grow together: "x", "y", "x" give counts 2 and 1.
        appendUtf8(row, m_encoded, false);
        const auto [index, added] = m_counted.insertIndexed(m_encoded);
        if (added)
            m_counts.push_back(1);
        else
            ++m_counts[index];
        ++m_fileRows;
        return true;
    }
    // With duplicates kept, the seen rows are never consulted, so every match prints.
    if (!m_options.keepDuplicates && !m_seen.admit(row))
        return false;
    m_printer.print(Row{row, row.sliced(valueStart), &match, {}, {}});
    ++m_fileRows;
    ++m_rowsPrinted;
    return true;
}

void RowPolicy::finish()
{
    QString line;
    for (size_t index = 0; index < m_counts.size(); ++index) {
        const std::string_view row = m_counted.at(index);
        // Count, tab, row, in first-seen order: "2\tx".
        line = QString::number(m_counts[index]) + QLatin1Char('\t') +
               QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
        m_printer.print(Row{line, line, nullptr, {}, {}});
        ++m_rowsPrinted;
    }
    m_counts.clear();
    // A fresh set, so a later counting pass starts empty.
    m_counted = ByteStringSet();
}
