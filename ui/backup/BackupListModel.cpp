/*
 * Presents the backups found in a folder as a flat, read-only table for a Qt view. Load replaces
 * the whole list, and the row count, the cells and Entry all answer from that one list. Row
 * numbers and pointers got from Entry therefore hold only until the next Load.
 */
#include "BackupListModel.h"

#include "BackupWindowTexts.h"
#include "TextUtil.h"

#include <QLocale>

CBackupListModel::CBackupListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CBackupListModel::Load(const std::string& folder)
{
    beginResetModel();
    // The list is replaced between the two reset calls, so that attached views drop their old
    // indexes and read everything again.
    m_entries = BackupFolder::List(folder);
    endResetModel();
}

const SBackupEntry* CBackupListModel::Entry(int row) const
{
    // An invalid index has row -1 and ends here too, so data returns an empty value for it.
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(row)];
}

int CBackupListModel::rowCount(const QModelIndex& parent) const
{
    // Table rows have no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CBackupListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant CBackupListModel::data(const QModelIndex& index, int role) const
{
    const SBackupEntry* entry = Entry(index.row());
    if (entry == nullptr)
        return {};
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(entry->strPath);
    // This relies on the column order: programs and size, the numeric columns, come last.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= ColPrograms ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column())
    {
    case ColDate:
        return QString::fromStdString(entry->strDate);
    case ColAddress:
        return QString::fromStdString(
            StrFormat(BackupWindowText::Address, entry->nGroup, entry->nUnit));
    case ColPrograms:
        // A file whose head cannot be read is still listed: it may open in part.
        return entry->nPrograms < 0 ? QString::fromLatin1(BackupWindowText::Unreadable)
                                    : QString::number(entry->nPrograms);
    case ColSize:
        return QString::fromLatin1(BackupWindowText::Bytes)
            .arg(QLocale().toString(static_cast<qulonglong>(entry->nFileSize)));
    default:
        return {};
    }
}

QVariant CBackupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles keep Qt's defaults, such as row numbers counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section)
    {
    case ColDate:
        return QString::fromLatin1(BackupWindowText::ColDate);
    case ColAddress:
        return QString::fromLatin1(BackupWindowText::ColAddress);
    case ColPrograms:
        return QString::fromLatin1(BackupWindowText::ColPrograms);
    case ColSize:
        return QString::fromLatin1(BackupWindowText::ColSize);
    default:
        return {};
    }
}
