#pragma once
// The context menus of the results list and of its heading (the columns shown, the arrangement, the run's
// order), the sorting by a heading's click, and the query list's menu (a query's result template). The
// choices themselves are ResultsArrangement's and QueryListActions'.

#include <functional>
#include <QStringList>

class IndexedRowListView;
class QueryListActions;
class ResultsArrangement;

// queries gives the query texts of the moment (the group columns' headings come from them).
void attachResultsMenus(IndexedRowListView& view, ResultsArrangement& arrangement,
                        std::function<QStringList()> queries);
void attachQueryListMenu(IndexedRowListView& view, QueryListActions& actions);
