#pragma once
// "Save Regex Items To Text File": the query list written as a padded-column text file headed
// "Regex Queries To Execute", through the shared save dialog and export.

#include "kernel/Services.h"

class PointerHost;
class ProgressDisplay;
class IndexedRowList;

class QueryListSave {
public:
    QueryListSave(const IndexedRowList& queries, Services services, PointerHost& pointer, ProgressDisplay& progress);

    // PushButton16.
    void saveRegexItemsToTextFile();

private:
    const IndexedRowList& m_queries;
    Services m_services;
    PointerHost& m_pointer;
    ProgressDisplay& m_progress;
};
