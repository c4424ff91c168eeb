#pragma once
// The progress bar's text as the main window shows it. A long operation says what it does while it runs;
// at rest the text tells the truth about the results list: once the list has had rows, a removal, a
// filter, a clear, a copy or a save leaves the list's row count there, never a count that no longer holds
// or the bare "Progress Bar". An emptied list leaves the bar empty: no text, nothing filled.

#include <functional>
#include <QObject>
#include <QString>

class IndexedRowList;

class ResultsProgressText final : public QObject {
    Q_OBJECT
public:
    // show puts a text on the bar; the empty text empties the bar.
    ResultsProgressText(const IndexedRowList& results, std::function<void(const QString&)> show);

    // The text an operation gives: shown as it is, except that the bar's idle text stands for the row count
    // once the list has had rows.
    void setText(const QString& text);
    // Follows another list from now on (the results' other arrangement), its count shown at once.
    void setList(const IndexedRowList& results);

private:
    void listShrank();
    QString restText() const;
    void connectList();

    const IndexedRowList* m_results;
    QList<QMetaObject::Connection> m_connections;
    std::function<void(const QString&)> m_show;
    bool m_counting = false; // the list has had rows: its count is the text at rest
};
