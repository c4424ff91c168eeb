/*
 * Hands the query list, with its ReportLocation and the held services, pointer host and progress
 * display, to the shared saveListAsTextFile export.
 */
#include "queries/QueryListSave.h"
#include "kernel/ReportLocations.h"

#include "lists/ListSaveDialog.h"

QueryListSave::QueryListSave(const IndexedRowList& queries, Services services, PointerHost& pointer,
                             ProgressDisplay& progress)
    : m_queries(queries)
    , m_services(std::move(services))
    , m_pointer(pointer)
    , m_progress(progress)
{
}

void QueryListSave::saveRegexItemsToTextFile()
{
    saveListAsTextFile(m_queries, ReportLocation::saveRegexItems, m_services, m_pointer, m_progress);
}
