#include "lists/widgets/IndexedRowListView.h"

#include "lists/ColumnFit.h"
#include "lists/IndexedRowList.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// Cuts a path in its middle where its column is too narrow.
class PathEliding final : public QStyledItemDelegate {
public:
    explicit PathEliding(IndexedRowListView& view)
        : QStyledItemDelegate(&view)
        , m_view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_view.list().columnHoldsPaths(index.column()))
            option->textElideMode = Qt::ElideMiddle;
    }

private:
    IndexedRowListView& m_view;
};
} // namespace

IndexedRowListView::IndexedRowListView(IndexedRowList& list, QWidget* parent)
    : QTableView(parent)
    , m_list(&list)
{
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control, as in any form; the arrow keys walk the rows.
    setTabKeyNavigation(false);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setItemDelegate(new PathEliding(*this));

    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &IndexedRowListView::fitColumns);
    // A width the user drags is the list's from then on.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int pixels) {
        if (!m_fitting)
            m_list->setColumnWidthByUser(column, pixels * 15);
    });
    connectList();
}

void IndexedRowListView::setList(IndexedRowList& list)
{
    if (&list == m_list)
        return;
    for (const QMetaObject::Connection& connection : m_listConnections)
        disconnect(connection);
    m_listConnections.clear();
    m_list = &list;
    connectList();
}

void IndexedRowListView::connectList()
{
    IndexedRowList& list = *m_list;
    // A view does not delete the selection model of the model it showed before.
    QItemSelectionModel* previous = selectionModel();
    setModel(&list);
    if (previous)
        previous->deleteLater();
    for (int column = 0; column < list.columnTotal(); ++column)
        applyColumnWidth(column, list.columnWidthTwips(column));
    fitSoon();
    // Rows coming into view, columns and whole new contents change what the columns need.
    m_listConnections << connect(&list, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex&, int first) {
                                     const int lastShown = rowAt(viewport()->height() - 1);
                                     if (lastShown < 0 || first <= lastShown)
                                         fitSoon();
                                 })
                      << connect(&list, &QAbstractItemModel::modelReset, this, &IndexedRowListView::fitSoon)
                      << connect(&list, &QAbstractItemModel::columnsRemoved, this, &IndexedRowListView::fitSoon)
                      << connect(&list, &QAbstractItemModel::dataChanged, this, &IndexedRowListView::fitSoon)
                      << connect(&list, &IndexedRowList::columnWidthChanged, this,
                                 &IndexedRowListView::applyColumnWidth)
                      // Only the heading is repainted: the rows below it stay as they are.
                      << connect(&list, &IndexedRowList::headingChanged, this,
                                 [this](int column) { header()->headerDataChanged(Qt::Horizontal, column, column); })
                      << connect(&list, &QAbstractItemModel::columnsInserted, this,
                                 [this](const QModelIndex&, int first, int last) {
                                     for (int column = first; column <= last; ++column)
                                         applyColumnWidth(column, m_list->columnWidthTwips(column));
                                     fitSoon();
                                 })
                      // setModel makes a new selection model each time.
                      << connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                                 [this](const QModelIndex& current) {
                                     m_list->setSelectedRow(current.isValid() ? current.row() : -1);
                                 })
                      << connect(&list, &IndexedRowList::selectedRowChanged, this, [this](int row) {
                             const QModelIndex wanted =
                                 row >= 0 && row < m_list->rowCount() ? m_list->index(row, 0) : QModelIndex();
                             if (wanted == currentIndex())
                                 return;
                             if (wanted.isValid())
                                 selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect |
                                                                               QItemSelectionModel::Rows);
                             else
                                 selectionModel()->clear();
                         });
}

void IndexedRowListView::applyColumnWidth(int column, int twips)
{
    m_fitting = true;
    header()->resizeSection(column, twips / 15);
    m_fitting = false;
}

void IndexedRowListView::setFitsColumns(bool fits)
{
    m_fitsColumns = fits;
    fitSoon();
}

void IndexedRowListView::fitSoon()
{
    if (m_fitsColumns && m_list->columnTotal() > 1)
        m_fitTimer.start();
}

void IndexedRowListView::fitColumns()
{
    const int columns = m_list->columnTotal();
    if (!m_fitsColumns || columns < 2)
        return;
    // The rows in view, as the view shows them (a long cell only its start).
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = m_list->rowCount() - 1;
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const QFontMetrics headingMetrics(header()->font());
    std::vector<int> wanted(static_cast<size_t>(columns));
    std::vector<bool> kept(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        kept[size_t(column)] = m_list->columnWidthByUser(column);
        if (kept[size_t(column)]) {
            wanted[size_t(column)] = header()->sectionSize(column);
            continue;
        }
        int width = headingMetrics.horizontalAdvance(m_list->heading(column)) + 2 * padding;
        // A cell's start is enough to measure: no column is wider than the view, and laying out a table's
        // cell of thousands of characters on every batch of a run would hold the window up.
        constexpr qsizetype kMeasuredChars = 300;
        for (int row = first; row <= last; ++row)
            width = std::max(
                width, fontMetrics().horizontalAdvance(
                           m_list->data(m_list->index(row, column), Qt::DisplayRole).toString().left(kMeasuredChars)) +
                           padding);
        wanted[size_t(column)] = width;
    }
    const std::vector<int> widths = fitColumnWidths(wanted, kept, viewport()->width(), 40);
    m_fitting = true;
    for (int column = 0; column < columns; ++column)
        if (!kept[size_t(column)])
            header()->resizeSection(column, widths[size_t(column)]);
    m_fitting = false;
}

void IndexedRowListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitSoon();
}

void IndexedRowListView::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
}

void IndexedRowListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
    QTableView::changeEvent(event);
}

void IndexedRowListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        event->accept();
        return;
    }
    // A list of one column has nowhere to go sideways: Home and End go to its ends, as Ctrl+Home and Ctrl+End.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && event->modifiers() == Qt::NoModifier &&
        m_list->rowCount() > 0) {
        const int row = event->key() == Qt::Key_Home ? 0 : m_list->rowCount() - 1;
        const QModelIndex index = m_list->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool IndexedRowListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text of a cell that its column cuts; nothing for one that fits.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // The cell's own text (the model gives a view only the start of a very long one), up to a few screens
        // of it: a tip of megabytes would take the window's time to lay out.
        constexpr qsizetype kTipChars = 4000;
        QString text = index.isValid() ? m_list->cell(index.row(), index.column()) : QString();
        const bool longText = text.size() > kTipChars;
        if (longText) {
            text.truncate(kTipChars);
            text.append(QChar(0x2026)); // …
        }
        const int room = visualRect(index).width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2;
        // An empty cell may say why it is empty.
        const QString why = text.isEmpty() && index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (!why.isEmpty())
            QToolTip::showText(help->globalPos(), why, viewport(), visualRect(index));
        else if (!text.isEmpty() && (longText || fontMetrics().horizontalAdvance(text) > room))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void IndexedRowListView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMovedOver();
    QTableView::mouseMoveEvent(event);
}
