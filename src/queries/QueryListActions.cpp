#include "queries/QueryListActions.h"

#include "kernel/MousePointer.h"
#include "kernel/Steps.h"
#include "lists/ListFileLoader.h"
#include "lists/ReportList.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <QtCore/qnamespace.h>

QueryListActions::QueryListActions(ReportList& queries, Dialogs& dialogs, SettingsStore& settings, ErrorReport& errors)
    : m_queries(queries)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_errors(errors)
{
}

void QueryListActions::addRegexItem()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton2_Click")));
    QString pattern;
    step(100, [this, &pattern] { pattern = m_dialogs.prompt(QStringLiteral("Enter text:")); });
    // Kept exactly as typed, a pattern already listed included. An answer of spaces only is refused like an
    // empty one: the run trims spaces off a query, and the empty query would give a row at every position.
    const bool onlySpaces = std::all_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == u' '; });
    if (!onlySpaces)
        step(102, [this, &pattern] { m_queries.append(pattern); });
    step(104, [this] { StoreRegexList(m_queries, m_settings); });
}

void QueryListActions::removeSelectedRegexItem()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton4_Click")));
    step(100, [this] {
        if (m_queries.count() > 0 && m_queries.selectedRow() >= 0)
            m_queries.removeAt(m_queries.selectedRow());
    });
    step(102, [this] { StoreRegexList(m_queries, m_settings); });
}

void QueryListActions::keyDown(int key, const PointerHost& pointer)
{
    // A run in progress may be reading the queries while it yields.
    if (key != Qt::Key_Delete || pointer.isBusy() || m_queries.count() == 0 || m_queries.selectedRow() < 0)
        return;
    removeSelectedRegexItem();
}

void QueryListActions::clearAllItems()
{
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton7_Click")));
    step(100, [this] { m_queries.clear(); });
    step(102, [this] { StoreRegexList(m_queries, m_settings); });
}

void QueryListActions::loadRegexItems()
{
    // Loaded rows reach the stored list only with the next change made by hand.
    Steps step(m_errors, locationText(QStringLiteral("Form1.PushButton10_Click")));
    loadChosenListFiles(m_queries, m_dialogs, step);
}

void QueryListActions::restoreRegexList()
{
    RestoreRegexList(m_queries, m_settings);
}
