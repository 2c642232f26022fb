/*
 * Turns a QTableView into a read-only list of whole rows that reports keys and double clicks as
 * signals and leaves the action to its pane. SetModel must run before the selection helpers are of
 * use, since the view has no selection model until then. A list key first passes through event,
 * which claims it from window shortcuts, and then arrives in keyPressEvent, which emits the
 * matching signal.
 */
#include "ListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen with the arrow keys; Tab goes on to the pane's buttons instead of walking
    // every cell of every row.
    setTabKeyNavigation(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With the resize mode Fixed, this height, the font's plus 6 pixels, holds for the rows and
    // cannot be dragged.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

void CListCtrl::SetModel(QAbstractItemModel* model, int (*widthOf)(int))
{
    setModel(model);
    for (int column = 0; column < model->columnCount(); ++column)
    {
        // The widths were chosen for a small dialog font; a larger font keeps the headers readable.
        const int header = horizontalHeader()->fontMetrics().horizontalAdvance(
                               model->headerData(column, Qt::Horizontal).toString()) +
                           2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        // The wider value wins: a header text of 60 pixels with a margin of 4 needs 60 + 8 + 8 =
        // 76, so a given width of 50 becomes 76 and one of 100 stays.
        setColumnWidth(column, std::max(widthOf(column), header));
    }
}

QList<int> CListCtrl::SelectedRows() const
{
    QList<int> rows;
    if (selectionModel() == nullptr)
    {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows())
    {
        rows.append(index.row());
    }
    // The selection model promises no row order, and FirstSelectedRow relies on the smallest row
    // being in front.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CListCtrl::FirstSelectedRow() const
{
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void CListCtrl::SelectOnly(int row)
{
    if (selectionModel() == nullptr)
    {
        return;
    }
    if (row < 0 || row >= model()->rowCount())
    {
        // A row past the end is treated like -1, so a stale row number clears the selection
        // instead of selecting something else.
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // Setting the current index along with the selection lets the arrow keys continue from this
    // row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

namespace
{
bool IsListKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Delete || event->matches(QKeySequence::SelectAll) ||
           event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste);
}
} // namespace

bool CListCtrl::event(QEvent* event)
{
    // The list's keys stay the list's while it has the focus, even if a window action claims
    // the same shortcut.
    if (event->type() == QEvent::ShortcutOverride && IsListKey(static_cast<QKeyEvent*>(event)))
    {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then handles.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void CListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
    {
        emit deleteRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll))
    {
        // The base class would select the rows itself; emitting instead lets the pane refuse while
        // an editor is open.
        emit selectAllRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy))
    {
        emit copyRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste))
    {
        emit pasteRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, so the pane's handler sees the selection as the click left it.
    QTableView::mouseDoubleClickEvent(event);
    emit doubleClickedAnywhere();
}
