#pragma once
// The report list of a pane: whole rows, several at once, grid lines. The pane decides what its
// keys and its context menu do; the list only reports them.

#include <QTableView>

class CListCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit CListCtrl(QWidget* parent = nullptr);

    // Sets the model and the column widths (pixels at normal scale) it gives.
    void SetModel(QAbstractItemModel* model, int (*widthOf)(int));
    // Selected rows in ascending order.
    QList<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // Selects exactly this row and makes it current (-1 clears the selection).
    void SelectOnly(int row);

signals:
    void deleteRequested();
    void selectAllRequested();
    void copyRequested();
    void pasteRequested();
    // Anywhere on the list, also below the last row.
    void doubleClickedAnywhere();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
