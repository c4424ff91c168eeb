#pragma once
// How the results list is arranged and which columns it shows: "one row per match" (the run's rows, with
// their file, line, column, query, groups and count as columns on request) or "one row per file" (a cell
// per query). Both arrangements are filled by every run; the window shows one, and every results action
// (filters, saves, the clipboard, the workbook) works on the one shown. A heading clicked sorts by its
// column, a second click the other way, a third gives back the run's order. The choices are stored.
//
// Collaborators: the two lists, MatchOrigins (the fields of the per-match rows), the settings store, and
// queryGroupNames for the group columns' headings.

#include "rows/MatchOrigins.h"

#include <functional>
#include <QMetaObject>
#include <QString>
#include <QStringList>

class ExtractionRun;
class IndexedRowList;
class SettingsStore;

class ResultsArrangement {
public:
    // What the heading's menu offers beside the row text.
    enum class Extra { File, Line, Column, Query, Groups, Count };
    static constexpr Extra kExtras[] = {Extra::File,  Extra::Line,   Extra::Column,
                                        Extra::Query, Extra::Groups, Extra::Count};
    static QString caption(Extra extra);

    ResultsArrangement(IndexedRowList& matches, IndexedRowList& table, ExtractionRun& run, SettingsStore& settings);
    ~ResultsArrangement();
    ResultsArrangement(const ResultsArrangement&) = delete;
    ResultsArrangement& operator=(const ResultsArrangement&) = delete;

    // The stored arrangement and columns, with the widths the user set; the lists have their first column
    // already.
    void restore(const QStringList& queries);

    bool perFile() const { return m_perFile; }
    void setPerFile(bool perFile);
    IndexedRowList& shown() const;
    // Called with the list to show after the arrangement changed.
    void setShowList(std::function<void(IndexedRowList&)> showList) { m_showList = std::move(showList); }

    bool extraShown(Extra extra) const;
    // Groups take a column for each group of the queries given (headed by its name when it has one).
    void setExtraShown(Extra extra, bool shown, const QStringList& queries);

    // Called with true before a sort and with false after it: the window shows it is busy meanwhile.
    void setShowBusy(std::function<void(bool busy)> showBusy) { m_showBusy = std::move(showBusy); }

    // A click on a heading: gives the order now shown (none once the run's order is back).
    enum class Order { Run, Ascending, Descending };
    Order headingClicked(int column);
    void restoreRunOrder();

    // "Clear List": both arrangements lose their rows.
    void clearAll();

private:
    void store();
    // The caption of the column's extra (not Groups), or empty.
    QString captionOfColumn(int column) const;
    void addGroupColumns(const QStringList& queries);

    IndexedRowList& m_matches;
    IndexedRowList& m_table;
    ExtractionRun& m_run;
    SettingsStore& m_settings;
    MatchOrigins m_origins;
    bool m_perFile = false;
    int m_sortedColumn = -1;
    Order m_order = Order::Run;
    std::function<void(IndexedRowList&)> m_showList;
    std::function<void(bool)> m_showBusy;
    QMetaObject::Connection m_widthChanged;
};
