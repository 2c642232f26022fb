#pragma once
// The setpoints of one program of the project as a table; row i is element i of its list.

#include "ProjectObserver.h"

#include <QAbstractTableModel>

class CProgram;

class CSetPointListModel : public QAbstractTableModel, public IProjectObserver
{
    Q_OBJECT

public:
    enum EColumn
    {
        ColIndex,
        ColChannel,
        ColType,
        ColOn,
        ColOff,
        ColCount
    };
    static int ColumnWidth(int column);

    explicit CSetPointListModel(QObject* parent = nullptr);
    ~CSetPointListModel() override;

    // Shows the setpoints of program `index` of theApp.m_programs (-1: none).
    void SetProgram(int index);
    int Program() const { return m_nProgram; }
    // The program shown, or null.
    const CProgram* CurrentProgram() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void Reload();

    void OnProgramsReset() override;
    void OnProgramsInserted(int first, int last) override;
    void OnProgramsChanged(int first, int last) override;
    void OnProgramsRemoved(int first, int last) override;
    void OnSetPointsReset(int program) override;
    void OnSetPointsInserted(int program, int first, int last) override;
    void OnSetPointsChanged(int program, int first, int last) override;
    void OnSetPointsRemoved(int program, int first, int last) override;

signals:
    // The program shown changed its name, was replaced or went away: the caption follows.
    void programChanged();

private:
    int CoreCount() const;

    int m_nProgram = -1;
    int m_nRows = 0;
};
