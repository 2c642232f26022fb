/*
 * Presents the programs in theApp as a table of four columns. Cell texts are read from the project
 * on each request, but the row count is kept in m_nRows, which after construction changes only
 * between Qt's begin and end calls, as attached views require. The observer methods turn project
 * notifications into those calls, and fall back to a full reload when a reported range does not
 * fit m_nRows.
 */
#include "ProgramListModel.h"

#include "ListTexts.h"
#include "ModelText.h"
#include "ZORVEApp.h"

namespace
{
struct Column
{
    const char* header;
    int width;
};
// Indexed by column number, so the entries must stay in the order of the Col constants that data
// uses.
constexpr Column g_columns[CProgramListModel::ColCount] = {
    {ListText::ColProgramNumber, 50},
    {ListText::ColName, 135},
    {ListText::ColScaleFactor, 75},
    {ListText::ColDescription, 205},
};
} // namespace

int CProgramListModel::ColumnWidth(int column)
{
    return column >= 0 && column < ColCount ? g_columns[column].width : 0;
}

CProgramListModel::CProgramListModel(QObject* parent)
    : QAbstractTableModel(parent), m_nRows(theApp.m_programs.GetCount())
{
    theApp.AddObserver(this);
}

CProgramListModel::~CProgramListModel()
{
    // Without this the project would go on notifying a destroyed model.
    theApp.RemoveObserver(this);
}

int CProgramListModel::rowCount(const QModelIndex& parent) const
{
    // Rows of a table have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_nRows;
}

int CProgramListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant CProgramListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid())
    {
        return {};
    }
    // m_nRows can differ from the project's list until the notification arrives; a row with no
    // program then gives an empty cell.
    const CProgram* program = theApp.m_programs.PeekAt(index.row());
    if (program == nullptr)
    {
        return {};
    }
    // A long description or name is cut off in its column; the tip shows it whole.
    if (role == Qt::ToolTipRole)
    {
        if (index.column() == ColDescription && !program->GetDescription().empty())
        {
            return ToQt(program->GetDescription());
        }
        return index.column() == ColName ? ToQt(program->GetName()) : QVariant();
    }
    switch (index.column())
    {
    case ColNumber:
        return QString::number(program->GetNumber());
    case ColName:
        return ToQt(program->GetName());
    case ColScaleFactor:
        return QString::number(program->GetScaleFactor());
    case ColDescription:
        return ToQt(program->GetDescription());
    default:
        return {};
    }
}

QVariant CProgramListModel::headerData(int section, Qt::Orientation orientation, int role) const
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

void CProgramListModel::Reload()
{
    beginResetModel();
    m_nRows = theApp.m_programs.GetCount();
    endResetModel();
}

void CProgramListModel::OnProgramsReset()
{
    Reload();
}

void CProgramListModel::OnProgramsInserted(int first, int last)
{
    // With 5 rows, a report of 5 to 6 is an append and gives 7 rows. A report starting at 3 goes
    // to the reload.
    if (first != m_nRows || last < first)
    {
        // Not an append of what the view already has: read it all.
        Reload();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_nRows += last - first + 1;
    endInsertRows();
}

void CProgramListModel::OnProgramsChanged(int first, int last)
{
    if (first < 0 || last >= m_nRows || last < first)
    {
        Reload();
        return;
    }
    emit dataChanged(index(first, 0), index(last, ColCount - 1), {Qt::DisplayRole});
}

void CProgramListModel::OnProgramsRemoved(int first, int last)
{
    if (first < 0 || last >= m_nRows || last < first)
    {
        Reload();
        return;
    }
    beginRemoveRows(QModelIndex(), first, last);
    // Both ends are included: removing 2 to 4 from 10 rows leaves 7.
    m_nRows -= last - first + 1;
    endRemoveRows();
}
