#include "queries/RegexLibrary.h"
#include "kernel/ReportLocations.h"

#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"

const std::array<RegexExample, 8>& regexExamples()
{
    // The patterns are searched over a whole text, so an example meant for each line says (?m), and those
    // meant for pieces of ordinary text are bounded by word boundaries rather than the text's start and end.
    static const std::array<RegexExample, 8> examples{{
        {u"(^|([\\.!\\?] +))([a-zA-Z]+)", u"first word from each sentence"},
        {u"[a-z]+(?=[\\.!\\?])", u"last word in each sentence"},
        {u"(?m)^\\s*([a-zA-Z0-9]+)", u"first word from each line"},
        {u"<([A-Z][A-Z0-9]*)\\b[^>]*>(.*?)</\\1>", u"the opening and closing pair of any HTML tag"},
        {u"\\b(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\\d\\d\\b", u"date in mm/dd/yyyy format"},
        // Addresses are mostly written in small letters: the capitals of the classes match either case.
        {u"(?i)\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}\\b", u"an Email Address"},
        {u"\\b([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\b", u"Numeric Ranges"},
        // A number may open with a sign or a point, which \b cannot stand before: it only must not go on a
        // word or another number.
        {u"(?<![\\w.])[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?\\b", u"floating point numbers"},
    }};
    return examples;
}

RegexLibrary::RegexLibrary(IndexedRowList& library, IndexedRowList& queries, ErrorReport& errors,
                           std::function<void()> storeRegexList)
    : m_library(library)
    , m_queries(queries)
    , m_errors(errors)
    , m_storeRegexList(std::move(storeRegexList))
{
}

void RegexLibrary::addColumns()
{
    m_library.addColumn(QStringLiteral("Sample/Example Regex Items"));
    m_library.setColumnWidthTwips(0, 7300);
    // The description column is never seen; it only carries each row's description.
    m_library.addColumn(QString());
    m_library.setColumnWidthTwips(1, 0);
}

void RegexLibrary::loadSampleQueries()
{
    for (const RegexExample& example : regexExamples())
        m_library.append(QString::fromUtf16(example.pattern), {QString::fromUtf16(example.description)});
}

void RegexLibrary::showDescriptionOf(int row)
{
    m_description = QStringLiteral("Extract ") + m_library.subItem(row, 1);
}

void RegexLibrary::showFirstDescription()
{
    if (m_library.count() < 1)
        return;
    showDescriptionOf(0);
    // The frame names the selected option, so the row it describes is the selected one.
    m_library.setSelectedRow(0);
}

void RegexLibrary::showClickedDescription()
{
    const int row = m_library.selectedRow();
    if (m_library.count() > 0 && row >= 0 && row < m_library.count())
        showDescriptionOf(row);
}

void RegexLibrary::addSelectedExample()
{
    Steps step(m_errors, locationText(ReportLocation::libraryAddSelected));
    const int row = m_library.selectedRow();
    if (m_library.count() < 1 || row < 0 || row >= m_library.count())
        return;
    step(102, [&] { m_queries.append(m_library.text(row)); });
    step(104, [&] { m_storeRegexList(); });
}

void RegexLibrary::addAllExamples()
{
    Steps step(m_errors, locationText(ReportLocation::libraryAddAll));
    if (m_library.count() < 1)
        return;
    step(102, [&] {
        for (int row = 0; row < m_library.count(); ++row)
            m_queries.append(m_library.text(row));
    });
    step(104, [&] { m_storeRegexList(); });
}
