/*
 * Builds the results list's two context menus and the query list's menu, each entry handing its
 * work to ResultsArrangement or QueryListActions. The heading menu and the list menu are built
 * anew on every right-click, so their checked states are always read from the arrangement as it
 * stands. A heading click asks the arrangement for that column's next order and mirrors it in the
 * header's sort indicator. Restoring the run order or toggling an extra column hides that
 * indicator.
 */
#include "app/widgets/ResultsMenus.h"

#include "app/ResultsArrangement.h"
#include "lists/IndexedRowList.h"
#include "lists/widgets/IndexedRowListView.h"
#include "queries/QueryListActions.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {
void addArrangementEntries(QMenu& menu, ResultsArrangement& arrangement)
{
    // Parented to the menu, the group makes the two arrangement entries exclusive and is destroyed
    // with the menu.
    auto* group = new QActionGroup(&menu);
    QAction* perMatch = menu.addAction(QStringLiteral("One Row Per Match"));
    QAction* perFile = menu.addAction(QStringLiteral("One Row Per File"));
    for (QAction* action : {perMatch, perFile}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    perMatch->setObjectName(QStringLiteral("arrangePerMatch"));
    perFile->setObjectName(QStringLiteral("arrangePerFile"));
    (arrangement.perFile() ? perFile : perMatch)->setChecked(true);
    // The menu is the connection's context, so the connection ends with the menu; the arrangement
    // is captured by reference and must outlive the menu.
    QObject::connect(perMatch, &QAction::triggered, &menu, [&arrangement] { arrangement.setPerFile(false); });
    QObject::connect(perFile, &QAction::triggered, &menu, [&arrangement] { arrangement.setPerFile(true); });
}

void addRunOrderEntry(QMenu& menu, IndexedRowListView& view, ResultsArrangement& arrangement)
{
    QAction* runOrder = menu.addAction(QStringLiteral("Restore Run Order"));
    runOrder->setObjectName(QStringLiteral("restoreRunOrder"));
    QObject::connect(runOrder, &QAction::triggered, &menu, [&view, &arrangement] {
        arrangement.restoreRunOrder();
        // The rows are back in run order, which no column's indicator stands for.
        view.header()->setSortIndicatorShown(false);
    });
}
} // namespace

void attachResultsMenus(IndexedRowListView& view, ResultsArrangement& arrangement, std::function<QStringList()> queries)
{
    // The heading's menu: the columns beside the row text (for one row per match), the arrangement, the order.
    view.header()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view and the arrangement are captured by reference and must outlive the header. The
    // queries function is copied in and only called when a column is toggled, so the headings it
    // supplies come from the query texts at that moment.
    QObject::connect(view.header(), &QWidget::customContextMenuRequested, &view,
                     [&view, &arrangement, queries](const QPoint& at) {
                         // A menu on the stack, run by exec() and destroyed when it returns; its
                         // entries and connections go with it.
                         QMenu menu(&view);
                         menu.setObjectName(QStringLiteral("resultsHeadingMenu"));
                         // The extra columns only apply to one row per match. In the per-file
                         // arrangement they and their separator are left out.
                         if (!arrangement.perFile()) {
                             for (ResultsArrangement::Extra extra : ResultsArrangement::kExtras) {
                                 QAction* action = menu.addAction(ResultsArrangement::caption(extra));
                                 // Each entry's object name is "column" followed by its caption,
                                 // giving one distinct name per extra.
                                 action->setObjectName(QStringLiteral("column") + ResultsArrangement::caption(extra));
                                 action->setCheckable(true);
                                 action->setChecked(arrangement.extraShown(extra));
                                 // Connected after setChecked, so setting the initial state does
                                 // not call setExtraShown.
                                 QObject::connect(action, &QAction::toggled, &menu,
                                                  [&view, &arrangement, queries, extra](bool shown) {
                                                      arrangement.setExtraShown(extra, shown, queries());
                                                      view.header()->setSortIndicatorShown(false);
                                                  });
                             }
                             menu.addSeparator();
                         }
                         addArrangementEntries(menu, arrangement);
                         menu.addSeparator();
                         addRunOrderEntry(menu, view, arrangement);
                         // The click position is in the header's coordinates, hence it is mapped
                         // from the header.
                         menu.exec(view.header()->mapToGlobal(at));
                     });

    // The list's own menu: the arrangement and the order.
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &view, [&view, &arrangement](const QPoint& at) {
        QMenu menu(&view);
        menu.setObjectName(QStringLiteral("resultsMenu"));
        addArrangementEntries(menu, arrangement);
        menu.addSeparator();
        addRunOrderEntry(menu, view, arrangement);
        // The list reports positions in its viewport's coordinates, not the view's.
        menu.exec(view.viewport()->mapToGlobal(at));
    });

    // A heading's click sorts by its column: up, then down, then back to the run's order.
    view.header()->setSectionsClickable(true);
    QObject::connect(view.header(), &QHeaderView::sectionClicked, &view, [&view, &arrangement](int column) {
        // The arrangement steps the column through ascending, descending, then run order; three
        // clicks on one column show up, down, then no indicator.
        const ResultsArrangement::Order order = arrangement.headingClicked(column);
        view.header()->setSortIndicatorShown(order != ResultsArrangement::Order::Run);
        if (order != ResultsArrangement::Order::Run)
            view.header()->setSortIndicator(
                column, order == ResultsArrangement::Order::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

void attachQueryListMenu(IndexedRowListView& view, QueryListActions& actions)
{
    // The view's actions make its menu, beside the entries others put there (Try Query). The template box
    // offers the query's template as it stands.
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Parented to the view, these actions live as long as it does. Under ActionsContextMenu they
    // appear in the view's menu alongside any actions added elsewhere.
    auto* set = new QAction(QStringLiteral("Result Template..."), &view);
    set->setObjectName(QStringLiteral("setResultTemplate"));
    QObject::connect(set, &QAction::triggered, &view, [&actions] { actions.setResultTemplate(); });
    auto* remove = new QAction(QStringLiteral("Remove Result Template"), &view);
    remove->setObjectName(QStringLiteral("removeResultTemplate"));
    QObject::connect(remove, &QAction::triggered, &view, [&actions] { actions.removeResultTemplate(); });
    view.addActions({set, remove});
}
