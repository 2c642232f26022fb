/*
 * Shows the setpoints of one chosen program as a read-only table and keeps the attached views in
 * step with the core. SetProgram picks the program; after that, core notifications shift the
 * remembered index, become row signals or end in a full reset. The core has already changed when
 * it notifies, so m_nRows holds the count the views still know while CoreCount reads the live one.
 * Cells are read from the live program whenever a view asks, so no setpoint is cached here.
 */
#include "SetPointListModel.h"

#include "DwellType.h"
#include "ListTexts.h"
#include "ZORVEApp.h"

namespace
{
struct Column
{
    const char* header;
    int width;
};
// In EColumn order, because the column number indexes it directly; a new column needs its entry at
// the matching place.
constexpr Column g_columns[CSetPointListModel::ColCount] = {
    {ListText::ColIndex, 75}, {ListText::ColChannel, 75}, {ListText::ColType, 135},
    {ListText::ColOn, 90},    {ListText::ColOff, 90},
};
} // namespace

int CSetPointListModel::ColumnWidth(int column)
{
    return column >= 0 && column < ColCount ? g_columns[column].width : 0;
}

CSetPointListModel::CSetPointListModel(QObject* parent) : QAbstractTableModel(parent)
{
    theApp.AddObserver(this);
}

// Pairs with AddObserver in the constructor; without it theApp would go on notifying a destroyed
// model.
CSetPointListModel::~CSetPointListModel()
{
    theApp.RemoveObserver(this);
}

const CProgram* CSetPointListModel::CurrentProgram() const
{
    return theApp.m_programs.PeekAt(m_nProgram);
}

int CSetPointListModel::CoreCount() const
{
    const CProgram* program = CurrentProgram();
    return program != nullptr ? program->GetSetPoints().GetCount() : 0;
}

// An index without a program becomes -1. The same program with an unchanged row count is left
// alone, because a model reset would cost the views their selection; a different count means they
// are out of date and forces the reset.
void CSetPointListModel::SetProgram(int index)
{
    if (theApp.m_programs.PeekAt(index) == nullptr)
    {
        index = -1;
    }
    if (index == m_nProgram && m_nRows == CoreCount())
    {
        return;
    }
    beginResetModel();
    m_nProgram = index;
    m_nRows = CoreCount();
    endResetModel();
    emit programChanged();
}

void CSetPointListModel::Reload()
{
    // The program may have gone since it was chosen; forgetting its index leaves an empty table.
    if (CurrentProgram() == nullptr)
    {
        m_nProgram = -1;
    }
    beginResetModel();
    m_nRows = CoreCount();
    endResetModel();
    emit programChanged();
}

int CSetPointListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nRows;
}

int CSetPointListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant CSetPointListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
    {
        return {};
    }
    const CProgram* program = CurrentProgram();
    if (program == nullptr)
    {
        return {};
    }
    // Items(), not GetAt: painting must not move the list's last index, which the editors use.
    const auto& items = program->GetSetPoints().Items();
    // Checked against the live list, not m_nRows: between a core change and its notification a
    // view can still ask for a row that is gone, and then gets an empty cell.
    const int row = index.row();
    if (row < 0 || row >= static_cast<int>(items.size()))
    {
        return {};
    }
    const CSetPoint& setPoint = items[static_cast<size_t>(row)];
    switch (index.column())
    {
    case ColIndex:
        return QString::number(row + 1);
    case ColChannel:
        return QString::number(setPoint.GetChannel());
    case ColType:
        // The type belongs to the program's channel, not to the setpoint, so a program change can
        // alter any row.
        return QString::fromStdString(
            DwellTypeText(program->GetChannelDwellType(setPoint.GetChannel())));
    case ColOn:
        return QString::number(setPoint.GetOn());
    case ColOff:
        return QString::number(setPoint.GetOff());
    default:
        return {};
    }
}

QVariant CSetPointListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ColCount)
    {
        if (role == Qt::DisplayRole)
        {
            return QString::fromLatin1(g_columns[section].header);
        }
        if (role == Qt::TextAlignmentRole)
        {
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CSetPointListModel::OnProgramsReset()
{
    // The view picks its program again from the program pane's new selection.
    beginResetModel();
    m_nProgram = -1;
    m_nRows = 0;
    endResetModel();
    emit programChanged();
}

void CSetPointListModel::OnProgramsInserted(int first, int last)
{
    // An insertion at or before the shown program moves it down: with program 3 shown, inserting 1
    // to 2 makes it 5. Its rows stay the same, so no signal is needed.
    if (m_nProgram >= first)
    {
        m_nProgram += last - first + 1;
    }
}

void CSetPointListModel::OnProgramsChanged(int first, int last)
{
    if (m_nProgram < first || m_nProgram > last)
    {
        return;
    }
    // Dwell types and the name may differ: every row's type text and the caption follow.
    if (m_nRows != CoreCount())
    {
        Reload();
        return;
    }
    if (m_nRows > 0)
    {
        emit dataChanged(index(0, 0), index(m_nRows - 1, ColCount - 1), {Qt::DisplayRole});
    }
    emit programChanged();
}

void CSetPointListModel::OnProgramsRemoved(int first, int last)
{
    if (m_nProgram < first)
    {
        return;
    }
    // Only the position changes: with program 5 shown, removing 1 to 2 makes it 3.
    if (m_nProgram > last)
    {
        m_nProgram -= last - first + 1;
        return;
    }
    beginResetModel();
    m_nProgram = -1;
    m_nRows = 0;
    endResetModel();
    emit programChanged();
}

void CSetPointListModel::OnSetPointsReset(int program)
{
    if (program == m_nProgram)
    {
        Reload();
    }
}

void CSetPointListModel::OnSetPointsInserted(int program, int first, int last)
{
    if (program != m_nProgram)
    {
        return;
    }
    // Row signals that do not fit the known count would corrupt the views' bookkeeping, so a full
    // reset replaces them. first equal to m_nRows is valid and appends.
    if (first < 0 || first > m_nRows || last < first)
    {
        Reload();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_nRows += last - first + 1;
    endInsertRows();
    // The index column of every row below moves on.
    if (last + 1 < m_nRows)
    {
        // With 4 rows, inserting 1 to 2 gives 6, and rows 3 to 5 get new numbers; an append has
        // none below it.
        emit dataChanged(index(last + 1, ColIndex), index(m_nRows - 1, ColIndex),
                         {Qt::DisplayRole});
    }
    emit programChanged();
}

void CSetPointListModel::OnSetPointsChanged(int program, int first, int last)
{
    if (program != m_nProgram)
    {
        return;
    }
    if (first < 0 || last >= m_nRows || last < first)
    {
        Reload();
        return;
    }
    emit dataChanged(index(first, 0), index(last, ColCount - 1), {Qt::DisplayRole});
}

void CSetPointListModel::OnSetPointsRemoved(int program, int first, int last)
{
    if (program != m_nProgram)
    {
        return;
    }
    if (first < 0 || last >= m_nRows || last < first)
    {
        Reload();
        return;
    }
    beginRemoveRows(QModelIndex(), first, last);
    m_nRows -= last - first + 1;
    endRemoveRows();
    if (first < m_nRows)
    {
        // Removing 1 to 2 from 6 rows leaves 4, and rows 1 to 3 are renumbered.
        emit dataChanged(index(first, ColIndex), index(m_nRows - 1, ColIndex), {Qt::DisplayRole});
    }
    emit programChanged();
}
