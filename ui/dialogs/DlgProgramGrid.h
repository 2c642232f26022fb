#pragma once
// The program editor's speed-compensation grid: one row per output channel 1 .. 16 with the
// channel, its dwell type (a drop-down list) and the compensation of its on and off edges.

#include <QTableWidget>

class CDlgProgramGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum EColumn
    {
        ColChannel,
        ColDwellType,
        ColSpeedCompOn,
        ColSpeedCompOff,
        ColCount
    };
    static constexpr int kRows = 16;

    explicit CDlgProgramGrid(QWidget* parent = nullptr);

    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    // A cell's edit is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    // Enter ends the edit of a cell; on the grid itself it is the dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};
