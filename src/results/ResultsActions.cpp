/*
 * Carries out the results list's menu and key actions: clearing, deleting the selected row,
 * filtering by a prompted text, saving to a text file and copying to the clipboard. Each action
 * works on whichever list setList named last, and several wrap their calls in numbered Steps while
 * the hourglass is shown. The filters pick their kind from the list's shape: every cell, the row
 * text, or the sub-items.
 */
#include "results/ResultsActions.h"
#include "kernel/ReportLocations.h"

#include "desktop/Dialogs.h"
#include "kernel/MousePointer.h"
#include "kernel/ProgressDisplay.h"
#include "kernel/Steps.h"
#include "lists/IndexedRowList.h"
#include "lists/ListFilters.h"
#include "lists/ListSaveDialog.h"
#include "results/ClipboardCopy.h"

#include <QtCore/qnamespace.h>

ResultsActions::ResultsActions(IndexedRowList& results, Services services, PointerHost& pointer,
                               ProgressDisplay& progress)
    : m_results(&results)
    , m_services(std::move(services))
    , m_pointer(pointer)
    , m_progress(progress)
{
}

// anyCell forces the cell-by-cell filters; a non-empty arrangement is named in the filter prompt.
void ResultsActions::setList(IndexedRowList& results, bool anyCell, const QString& arrangement)
{
    m_results = &results;
    m_anyCell = anyCell;
    m_arrangement = arrangement;
}

void ResultsActions::clearList()
{
    Steps step(m_services.errors, locationText(ReportLocation::clearResults));
    // A clear-all callback, when set, takes over from clearing only this list.
    step(100, [&] {
        if (m_clearAll)
            m_clearAll();
        else
            m_results->clear();
    });
}

void ResultsActions::removeSelectedRow()
{
    // Ignored while the pointer host reports busy, and when nothing is selected (a negative row).
    if (m_pointer.isBusy())
        return;
    const int selected = m_results->selectedRow();
    if (m_results->count() == 0 || selected < 0)
        return;
    m_results->removeAt(selected);
}

void ResultsActions::keyDown(int key)
{
    // Only the Delete key does anything.
    if (key == Qt::Key_Delete)
        removeSelectedRow();
}

void ResultsActions::removeResultsContaining()
{
    // Removing rows that contain the text keeps those without it.
    filterResults(ReportLocation::removeResultsContaining, QStringLiteral("Remove results containing this text: "),
                  Keep::WithoutText);
}

void ResultsActions::removeResultsNotContaining()
{
    filterResults(ReportLocation::removeResultsNotContaining,
                  QStringLiteral("Remove results not containing this text: "), Keep::WithText);
}

void ResultsActions::filterResults(QStringView handler, const QString& prompt, Keep keep)
{
    Steps step(m_services.errors, locationText(handler));
    QString answer;
    // The arrangements are filtered apart: with duplicates dropped a row of one match stands for every file
    // that gave it, while the table splits it by file, so a removal cannot be carried across.
    const QString asked =
        m_arrangement.isEmpty()
            ? prompt
            : QString(prompt).replace(QStringLiteral(" text: "),
                                      QStringLiteral(" text (") + m_arrangement + QStringLiteral(" only): "));
    // With arrangement "table", for example, "Remove results containing this text: " is asked as
    // "Remove results containing this text (table only): ".
    step(100, [&] { answer = m_services.dialogs.prompt(asked); });
    // An empty answer ends the action before the hourglass goes up.
    if (answer.isEmpty())
        return;
    step(102, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    const bool hasRows = m_results->count() > 0;
    if (hasRows) {
        // The first row's sub-items say which cell the filter looks at; the extraction run adds none.
        step(104, [&] {
            // Read only once row 0 is known to exist.
            const int subItems = m_results->subItemCount(0);
            // Several columns, or anyCell, filter on every cell; otherwise a row with no sub-item
            // is filtered by its text and one with a single sub-item by that sub-item; more
            // sub-items remove nothing, though the pointer is still reset.
            if (m_anyCell || m_results->columnTotal() > 1) {
                if (keep == Keep::WithoutText)
                    removeRowsWithCellContaining(*m_results, answer);
                else
                    removeRowsWithNoCellContaining(*m_results, answer);
            } else if (subItems == 0) {
                if (keep == Keep::WithoutText)
                    removeRowsContaining(*m_results, answer);
                else
                    removeRowsNotContaining(*m_results, answer);
            } else if (subItems == 1) {
                if (keep == Keep::WithoutText)
                    removeSubItemsContaining(*m_results, answer);
                else
                    removeSubItemsNotContaining(*m_results, answer);
            }
        });
    } else {
        step(106, [&] { m_services.dialogs.tell(QStringLiteral("There are no results to remove.")); });
    }
    step(108, [&] { m_pointer.setMousePointer(MousePointer::Default); });
}

void ResultsActions::saveResultsAsTextFile()
{
    saveListAsTextFile(*m_results, ReportLocation::saveResults, m_services, m_pointer, m_progress, true);
}

void ResultsActions::copyResultsToClipboard()
{
    Steps step(m_services.errors, locationText(ReportLocation::copyResults));
    // Nothing to copy: say so, and leave what the clipboard holds alone.
    if (m_results->count() == 0) {
        step(98, [&] { m_services.dialogs.tell(QStringLiteral("There are no results to copy.")); });
        return;
    }
    // The progress text set here is put back to "Progress Bar" by the last step.
    step(100, [&] { m_progress.setProgressText(QStringLiteral("Copying text to clipboard.. please wait..")); });
    step(102, [&] { m_pointer.setMousePointer(MousePointer::Hourglass); });
    // The clipboard helpers swallow exceptions from the clipboard after their tries, so the next
    // step's message is shown even when every try failed.
    step(104, [&] { copyListToClipboard(*m_results, m_services.clipboard, m_services.yield); });
    step(106, [&] {
        m_services.dialogs.tell(QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where "
                                               "you normally type and press Ctrl+V to paste the clipboard."));
    });
    step(108, [&] { m_pointer.setMousePointer(MousePointer::Default); });
    step(110, [&] { m_progress.setProgressText(QStringLiteral("Progress Bar")); });
}
