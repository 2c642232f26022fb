#include "DlgProgramGrid.h"

#include "DlgProgramEditor.h"
#include "DlgProgramTexts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace
{
// The dwell-type cells edit through a drop-down list of what the channel may take.
class CDwellTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setAccessibleName(QString::fromLatin1(EditorText::ColDwellType));
        for (const std::string& name : CDlgProgramEditor::DwellChoices(index.row() + 1))
        {
            combo->addItem(QString::fromStdString(name));
        }
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const int at = combo->findText(index.data().toString());
        combo->setCurrentIndex(at >= 0 ? at : 0);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};
} // namespace

CDlgProgramGrid::CDlgProgramGrid(QWidget* parent) : QTableWidget(kRows, ColCount, parent)
{
    setAccessibleName(QString::fromLatin1(EditorText::SpeedCompDetails));
    setHorizontalHeaderLabels({QString::fromLatin1(EditorText::ColChannel),
                               QString::fromLatin1(EditorText::ColDwellType),
                               QString::fromLatin1(EditorText::ColSpeedCompOn),
                               QString::fromLatin1(EditorText::ColSpeedCompOff)});
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow keys walk the cells; Tab goes on to the next control of the dialog, as it does
    // everywhere else, so the keyboard is never caught in the 64 cells.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegateForColumn(ColDwellType, new CDwellTypeDelegate(this));
    for (int row = 0; row < kRows; ++row)
    {
        auto* channel = new QTableWidgetItem(QString::number(row + 1));
        channel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, ColChannel, channel);
        for (int column = ColDwellType; column < ColCount; ++column)
        {
            setItem(row, column, new QTableWidgetItem);
        }
    }
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    const int dwellWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("Angle On Angle Off")) + 48;
    setColumnWidth(ColChannel, fontMetrics().horizontalAdvance(QString::fromLatin1(EditorText::ColChannel)) + 24);
    setColumnWidth(ColDwellType, dwellWidth);
    setColumnWidth(ColSpeedCompOn,
                   fontMetrics().horizontalAdvance(QString::fromLatin1(EditorText::ColSpeedCompOn)) + 32);
}

QString CDlgProgramGrid::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void CDlgProgramGrid::SetCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column))
    {
        cell->setText(text);
    }
}

void CDlgProgramGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        if (state() == QAbstractItemView::EditingState)
        {
            // The cell's own edit takes it (the delegate stores the text); it must not also
            // press Apply before the text is in the cell.
            event->accept();
            return;
        }
        // On the grid itself Enter is the dialog's: Apply, like in every other field. A cell is
        // edited by typing into it or with F2.
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CDlgProgramGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in a cell's edit ends that edit and leaves the grid, rather than opening the next
    // cell's edit.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    QTableWidget::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if (next || previous)
        focusNextPrevChild(next);
}
