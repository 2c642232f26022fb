#pragma once
// Lower pane of the main window: the setpoints of the program selected in the upper pane.

#include <QWidget>

class QGroupBox;
class QMenu;
class QPushButton;
class CListCtrlSetPoint;
class CSetPointListModel;
class CViewProgram;

class CViewSetPoint : public QWidget
{
    Q_OBJECT

public:
    explicit CViewSetPoint(QWidget* parent = nullptr);
    ~CViewSetPoint() override;

    // Follows the selection of this program pane from now on.
    void SetProgramView(CViewProgram* view);
    // Index of the program shown (the current program), or -1.
    int ProgramIndex() const;

    int SelectedRow() const;
    int SelectedCount() const;

    // The setpoint editor tells the list when it opens and closes. While it is open Delete,
    // Paste and the choice of another program are refused, so its Apply cannot hit another row.
    void SetEditorOpen(bool open);
    bool IsEditorOpen() const { return m_bEditorOpen; }

    CListCtrlSetPoint* List() const { return m_pList; }
    CSetPointListModel* Model() const { return m_pModel; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    QString Caption() const;

    // The context menu's commands with their states (greyed items disabled).
    void FillContextMenu(QMenu& menu);

public slots:
    // Shows the setpoints of the program now selected in the program pane.
    void Refresh();
    void Copy();
    void Paste();
    void Delete();
    // Copy, then delete (after the same question).
    void Cut();
    void SelectAll();
    void Add();
    void Edit();

signals:
    void selectionChanged();
    // For the setpoint editor: add a setpoint to the current program / edit the one at `row`.
    void addRequested();
    void editRequested(int row);

private:
    void FollowProgram();
    void Remove(bool cut);
    void UpdateCaption();
    void UpdateButtons();
    void ShowContextMenu(const QPoint& at);
    void OnDoubleClick();
    bool RefuseWhileEditing();

    QGroupBox* m_pGroup = nullptr;
    CListCtrlSetPoint* m_pList = nullptr;
    CSetPointListModel* m_pModel = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    CViewProgram* m_pProgramView = nullptr;
    bool m_bEditorOpen = false;
};
