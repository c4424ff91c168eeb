#pragma once
// The operations of the query list (the main window's ListView3): adding a typed pattern, removing the
// selected row, clearing it, loading list files into it, and its storing in and restoring from the settings.
// They work on the list through IndexedRowList, talk to the user through Dialogs and report failures through
// the common error report. Every query added to the list, however it comes, is checked at once, so that a
// rejected one is reported before a run.

#include "queries/RegexListStore.h"

class Dialogs;
class ErrorReport;
class PointerHost;
class IndexedRowList;
class SettingsStore;

class QueryListActions {
public:
    QueryListActions(IndexedRowList& queries, Dialogs& dialogs, SettingsStore& settings, ErrorReport& errors);
    QueryListActions(const QueryListActions&) = delete;
    QueryListActions& operator=(const QueryListActions&) = delete;

    // "Add Regex Item" (PushButton2): the typed pattern appended, unless it is empty or spaces only; the list
    // is stored even when nothing was added.
    void addRegexItem();
    // "Remove Selected Regex Item" (PushButton4); stores the list.
    void removeSelectedRegexItem();
    // A key pressed in the list (a Qt::Key value): Delete removes the selected row and stores the list, as
    // "Remove Selected Regex Item" does, but like the other lists does nothing while the busy pointer shows
    // or no row is selected. Other keys do nothing.
    void keyDown(int key, const PointerHost& pointer);
    // "Clear All Items" (PushButton7); stores the list.
    void clearAllItems();
    // "Load Regex Items From Text File" (PushButton10): the lines of the chosen files appended; not stored.
    void loadRegexItems();
    // The last step of start-up: the stored list appended.
    void restoreRegexList();
    // The query list's "Result Template...": the selected query's template typed, the current one offered
    // (an empty answer, or Cancel, changes nothing). The query's rows are then the template expanded from
    // each match; a template that does not parse is refused with what is wrong. The list is stored.
    void setResultTemplate();
    // "Remove Result Template": the selected query's rows are its matches again. The list is stored.
    void removeResultTemplate();
    // The selected query's template; empty when it has none or no row is selected.
    QString selectedTemplate() const;

private:
    // Tells the user which of the rows first to last the engine rejects, in one message.
    void reportRejectedRows(int first, int last);

    IndexedRowList& m_queries;
    Dialogs& m_dialogs;
    SettingsStore& m_settings;
    ErrorReport& m_errors;
    bool m_checkAdded = true; // off while the stored list is restored: it was checked when it was made
};
