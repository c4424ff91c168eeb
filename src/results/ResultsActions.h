#pragma once
// What the user can do with the results list besides the spreadsheet export: clear it, remove a row by
// double-click, prune it by a typed text, save it as a padded-column text file and copy it to the clipboard.
// Uses the list filters, the shared text export and the clipboard helpers; talks to the user through Dialogs.

#include "kernel/Services.h"

#include <functional>
#include <QString>

class PointerHost;
class ProgressDisplay;
class IndexedRowList;

class ResultsActions {
public:
    ResultsActions(IndexedRowList& results, Services services, PointerHost& pointer, ProgressDisplay& progress);

    // The list the actions work on from now on (the arrangement shown, named by arrangement: the filters'
    // prompts say they act on it alone); with anyCell the filters look at every cell of a row instead of its
    // first. A list that shows more than one column is always filtered on every shown cell.
    void setList(IndexedRowList& results, bool anyCell, const QString& arrangement = {});
    // What "Clear List" clears; by default the list.
    void setClearAll(std::function<void()> clearAll) { m_clearAll = std::move(clearAll); }

    // PushButton9 "Clear List": every row goes, with no question.
    void clearList();
    // Double-click on the results list: removes the selected row, unless the busy pointer shows.
    void removeSelectedRow();
    // A key pressed in the results list (a Qt::Key value): Delete does what a double-click does.
    void keyDown(int key);
    // PushButton19 "Remove Results Containing X".
    void removeResultsContaining();
    // PushButton20 "Remove Results Not Containing X".
    void removeResultsNotContaining();
    // PushButton6 "Save Results As Text File".
    void saveResultsAsTextFile();
    // PushButton18 "Copy Results To Clipboard"; an empty list is said to be empty and the clipboard kept.
    void copyResultsToClipboard();

private:
    enum class Keep { WithoutText, WithText };
    void filterResults(QStringView handler, const QString& prompt, Keep keep);

    IndexedRowList* m_results;
    bool m_anyCell = false;
    QString m_arrangement;
    std::function<void()> m_clearAll;
    Services m_services;
    PointerHost& m_pointer;
    ProgressDisplay& m_progress;
};
