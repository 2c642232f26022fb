#pragma once
// Cut, Copy, Paste and Delete of the Edit menu. They work on the program list or the setpoint
// list: the one that has the keyboard, or the one used last (the chart counts as the setpoint
// list), and are enabled only when that list has something to work on.

#include <QObject>

class CViewProgram;
class CViewSetPoint;
class CViewSetPointImage;
class QAction;
class QMainWindow;
class QMenu;
class QWidget;

class CEditListCommands : public QObject
{
    Q_OBJECT

public:
    enum class ETarget
    {
        Programs,
        SetPoints,
    };

    CEditListCommands(QMainWindow* window, QMenu* menu, CViewProgram* programs,
                      CViewSetPoint* setPoints, CViewSetPointImage* chart);

    ETarget Target() const { return m_target; }
    QAction* CutAction() const { return m_pCut; }
    QAction* CopyAction() const { return m_pCopy; }
    QAction* PasteAction() const { return m_pPaste; }
    QAction* DeleteAction() const { return m_pDelete; }

public slots:
    // While an editor is open the lists take no edits.
    void SetLocked(bool locked);
    void Update();

private:
    void FocusChanged(QWidget* now);
    void Run(QAction* action);

    CViewProgram* m_pPrograms;
    CViewSetPoint* m_pSetPoints;
    CViewSetPointImage* m_pChart;
    QAction* m_pCut = nullptr;
    QAction* m_pCopy = nullptr;
    QAction* m_pPaste = nullptr;
    QAction* m_pDelete = nullptr;
    ETarget m_target = ETarget::Programs;
    bool m_bLocked = false;
};
