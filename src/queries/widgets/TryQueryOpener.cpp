#include "queries/widgets/TryQueryOpener.h"

#include "lists/IndexedRowList.h"
#include "queries/widgets/TryQueryWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QShortcut>

TryQueryOpener::TryQueryOpener(IndexedRowList& files, IndexedRowList& queries, std::function<void()> storeRegexList)
    : m_files(files)
    , m_queries(queries)
    , m_storeRegexList(std::move(storeRegexList))
{
}

TryQueryOpener::~TryQueryOpener() = default;

void TryQueryOpener::open(const QString& pattern, const QString& rowTemplate)
{
    if (!m_window)
        // No owner: a window of its own beside the main window, not modal.
        m_window = std::make_unique<TryQueryWindow>(m_files, m_queries, m_storeRegexList);
    m_window->setReadInside(m_readInside);
    m_window->open(pattern, rowTemplate);
}

void TryQueryOpener::addKeysAndMenu(QWidget& window, QAbstractItemView& view, const IndexedRowList& patterns)
{
    // The query list's second cell is a query's template; other lists of patterns have none.
    const auto openSelected = [this, &patterns] {
        const int row = patterns.selectedRow();
        const bool listedQuery = &patterns == &m_queries && row >= 0 && row < patterns.count();
        open(selectedPattern(patterns), listedQuery ? patterns.subItem(row, 1) : QString());
    };
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), &window);
    QObject::connect(key, &QShortcut::activated, &window, openSelected);
    // The view's actions make its context menu, so other entries can join it the same way.
    // The key is named in the menu, not given to the action: two shortcuts on one key would both be dropped.
    auto* action = new QAction(QStringLiteral("Try Query\tCtrl+T"), &view);
    action->setObjectName(QStringLiteral("TryQueryAction"));
    QObject::connect(action, &QAction::triggered, &view, openSelected);
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    view.addAction(action);
}

QString selectedPattern(const IndexedRowList& patterns)
{
    const int row = patterns.selectedRow();
    return row >= 0 && row < patterns.count() ? patterns.text(row) : QString();
}

void TryQueryOpener::setReadInside(std::function<bool()> readInside)
{
    m_readInside = std::move(readInside);
    if (m_window)
        m_window->setReadInside(m_readInside);
}
