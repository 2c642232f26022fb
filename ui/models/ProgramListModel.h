#pragma once
// The programs of the project as a table. Row i is theApp.m_programs element i; the core's
// change notifications become precise row signals.

#include "ProjectObserver.h"

#include <QAbstractTableModel>

class CProgramListModel : public QAbstractTableModel, public IProjectObserver
{
    Q_OBJECT

public:
    enum EColumn
    {
        ColNumber,
        ColName,
        ColScaleFactor,
        ColDescription,
        ColCount
    };
    // Width of a column in pixels at normal scale.
    static int ColumnWidth(int column);

    explicit CProgramListModel(QObject* parent = nullptr);
    ~CProgramListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads every row again.
    void Reload();

    void OnProgramsReset() override;
    void OnProgramsInserted(int first, int last) override;
    void OnProgramsChanged(int first, int last) override;
    void OnProgramsRemoved(int first, int last) override;

private:
    // The row count the attached views know; the core has already changed when it tells us.
    int m_nRows = 0;
};
