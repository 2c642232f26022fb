#pragma once
// Upper pane of the main window: the programs of the project, with Add/Edit and Delete.

#include <QWidget>

#include <cstdint>

class QGroupBox;
class QMenu;
class QPushButton;
class CListCtrlProgram;
class CProgramListModel;
class CViewSetPoint;
class CProgram;

class CViewProgram : public QWidget
{
    Q_OBJECT

public:
    explicit CViewProgram(QWidget* parent = nullptr);
    ~CViewProgram() override;

    // First selected row, or -1.
    int SelectedRow() const;
    int SelectedCount() const;
    // Selects the row of the program with this number (and only it); false when there is none.
    bool SelectProgramNumber(uint32_t number);

    // The program editor tells the list when it opens and closes. While it is open the list's
    // selection drives the editor (editRequested on each change), Delete and Paste are refused.
    void SetEditorOpen(bool open);
    bool IsEditorOpen() const { return m_bEditorOpen; }
    // The setpoint pane, so a setpoint editor that is open keeps its program selected.
    void SetSetPointView(CViewSetPoint* view) { m_pSetPointView = view; }

    CListCtrlProgram* List() const { return m_pList; }
    CProgramListModel* Model() const { return m_pModel; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* DeleteButton() const { return m_pDelete; }

    // The context menu's commands with their states (greyed items disabled).
    void FillContextMenu(QMenu& menu);

public slots:
    // Reads the whole list again and selects the first program.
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
    // For the program editor: add a new program / edit the program at `row`.
    void addRequested();
    void editRequested(int row);

private:
    void OnSelectionChanged();
    void Remove(bool cut);
    void UpdateButtons();
    void ShowContextMenu(const QPoint& at);
    bool RefuseWhileEditing();
    bool SetPointEditorOpen() const;

    QGroupBox* m_pGroup = nullptr;
    CListCtrlProgram* m_pList = nullptr;
    CProgramListModel* m_pModel = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    CViewSetPoint* m_pSetPointView = nullptr;
    bool m_bEditorOpen = false;
    // The program whose setpoints the setpoint pane shows; kept current while a setpoint editor
    // is open. Held by identity, as rows move when others are removed.
    const CProgram* m_pCurrent = nullptr;
    bool m_bRestoring = false;
    // Between the model's "about to" and "done" signals the view's rows are the old ones while
    // the project already holds the new; selection changes then are read once it is done.
    bool m_bModelMoving = false;
};
