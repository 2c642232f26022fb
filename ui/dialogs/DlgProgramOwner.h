#pragma once
// Keeps the one program editor and the one setpoint editor of the main window: opens them for
// the list panes and the chart, re-targets an open one when the selection moves, and locks the
// main window's menus and toolbar while either is open. At most one of the two is open.

#include "DlgProgram.h"
#include "DlgSetPoint.h"

#include <QObject>
#include <QPointer>

#include <vector>

class CViewProgram;
class CViewSetPoint;
class CViewSetPointImage;
class QAction;
class QDialog;
class QMainWindow;

class CDlgProgramOwner : public QObject
{
    Q_OBJECT

public:
    // `chart` may be null.
    CDlgProgramOwner(QMainWindow* window, CViewProgram* programs, CViewSetPoint* setPoints,
                     CViewSetPointImage* chart);
    ~CDlgProgramOwner() override;

    CDlgProgram* ProgramEditor() const { return m_pProgram; }
    CDlgSetPoint* SetPointEditor() const { return m_pSetPoint; }
    bool IsProgramEditorOpen() const;
    bool IsSetPointEditorOpen() const;

public slots:
    // row -1: add mode. Without openIfClosed only an open editor follows.
    void OpenProgramEditor(int row, bool openIfClosed = true);
    void OpenSetPointEditor(int row, bool openIfClosed = true);

signals:
    void editorOpenChanged(bool open);

private:
    void ProgramEditorClosed();
    void SetPointEditorClosed();
    void SetPointApplied(int row);
    void Lock(bool lock);
    void Place(QDialog* dialog);

    QMainWindow* m_pWindow;
    CViewProgram* m_pPrograms;
    CViewSetPoint* m_pSetPoints;
    QPointer<CDlgProgram> m_pProgram;
    QPointer<CDlgSetPoint> m_pSetPoint;
    bool m_bProgramAddMode = false;
    std::vector<QPointer<QAction>> m_locked;
};
