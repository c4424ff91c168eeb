#pragma once
// The library of example queries behind the window RegexLibraryWindow: a list of eight patterns with a hidden
// description column, the description shown for the clicked row, and the two operations that copy one or all patterns
// to the main window's query list and then store that list. Everything here runs without a window.

#include <array>
#include <functional>
#include <QString>

class ErrorReport;
class IndexedRowList;

struct RegexExample {
    const char16_t* pattern;
    const char16_t* description;
};

// The eight built-in examples, in library order.
const std::array<RegexExample, 8>& regexExamples();

class RegexLibrary {
public:
    // storeRegexList writes the whole query list to the settings; it may throw PlatformError.
    RegexLibrary(IndexedRowList& library, IndexedRowList& queries, ErrorReport& errors,
                 std::function<void()> storeRegexList);

    IndexedRowList& library() const { return m_library; }
    // The text of the description label; "Label1" until the window has loaded.
    const QString& description() const { return m_description; }

    // The steps of the window's load that need no window.
    void addColumns();
    void loadSampleQueries();
    // Shows the first row's description and makes the first row the selected one.
    void showFirstDescription();

    // A mouse click in the library list: the selected row's description, when a row is selected.
    void showClickedDescription();
    // "Add Selected Regex Item".
    void addSelectedExample();
    // "Add All Regex Items".
    void addAllExamples();

private:
    void showDescriptionOf(int row);

    IndexedRowList& m_library;
    IndexedRowList& m_queries;
    ErrorReport& m_errors;
    std::function<void()> m_storeRegexList;
    QString m_description = QStringLiteral("Label1");
};
