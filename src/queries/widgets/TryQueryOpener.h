#pragma once
// Opens the "Try Query" window: Ctrl+T in a window, and "Try Query" in the context menu of a list of queries
// (the main window's query list, the library's examples), each with the list's selected pattern. The first
// opening creates the window; later ones show the same window with the new pattern.

#include <functional>
#include <memory>
#include <QString>

class IndexedRowList;
class QAbstractItemView;
class QWidget;
class TryQueryWindow;

class TryQueryOpener {
public:
    TryQueryOpener(IndexedRowList& files, IndexedRowList& queries, std::function<void()> storeRegexList);
    ~TryQueryOpener();
    TryQueryOpener(const TryQueryOpener&) = delete;
    TryQueryOpener& operator=(const TryQueryOpener&) = delete;

    void open(const QString& pattern, const QString& rowTemplate = {});
    // Ctrl+T in window, and "Try Query" in the view's context menu, open the window with the selected row of
    // patterns (or an empty pattern when none is selected), with its template when it is a listed query.
    void addKeysAndMenu(QWidget& window, QAbstractItemView& view, const IndexedRowList& patterns);

    // The window once created, else null.
    TryQueryWindow* window() const { return m_window.get(); }
    // Whether a file's text is read inside archives and documents, as a run reads it (asked at each trial).
    void setReadInside(std::function<bool()> readInside);

private:
    IndexedRowList& m_files;
    IndexedRowList& m_queries;
    std::function<void()> m_storeRegexList;
    std::unique_ptr<TryQueryWindow> m_window;
    std::function<bool()> m_readInside;
};

// The pattern of a list's selected row, or empty.
QString selectedPattern(const IndexedRowList& patterns);
