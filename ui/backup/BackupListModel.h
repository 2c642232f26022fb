#pragma once
// The kept device backups as a table: date, device address, programs and file size, newest first.

#include "BackupFolder.h"

#include <QAbstractTableModel>

#include <vector>

class CBackupListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColDate,
        ColAddress,
        ColPrograms,
        ColSize,
        ColCount,
    };

    explicit CBackupListModel(QObject* parent = nullptr);

    // Lists the backups of `folder` again.
    void Load(const std::string& folder);
    const std::vector<SBackupEntry>& Entries() const { return m_entries; }
    // Null for a row outside the table.
    const SBackupEntry* Entry(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<SBackupEntry> m_entries;
};
