#include "queries/QueryListSave.h"

#include "lists/ListSaveDialog.h"

QueryListSave::QueryListSave(const ReportList& queries, Services services, PointerHost& pointer,
                             ProgressDisplay& progress)
    : m_queries(queries)
    , m_services(std::move(services))
    , m_pointer(pointer)
    , m_progress(progress)
{
}

void QueryListSave::saveRegexItemsToTextFile()
{
    saveListAsTextFile(m_queries, QStringLiteral("Form1.PushButton16_Click"), m_services, m_pointer, m_progress);
}
