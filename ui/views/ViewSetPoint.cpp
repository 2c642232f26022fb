/*
 * Shows the setpoints of the program selected in the program pane and handles their commands.
 * FollowProgram carries the selected row from that pane into the model, whose programChanged
 * signal then refreshes the caption and buttons. The two panes hold pointers to each other,
 * because each has to know whether the other's editor is open before it changes anything. Paste
 * and removal pass the model's program index and the rows or a prompt to ListEdits, inside one
 * CUndoStep.
 */
#include "ViewSetPoint.h"

#include "DlgPasteSetPoints.h"
#include "ListCtrlSetPoint.h"
#include "ListEdits.h"
#include "ListPaneParts.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "ModelText.h"
#include "Program.h"
#include "SetPointListModel.h"
#include "TextUtil.h"
#include "UndoStep.h"
#include "UndoTexts.h"
#include "ViewProgram.h"
#include "ZORVEApp.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

CViewSetPoint::CViewSetPoint(QWidget* parent) : QWidget(parent)
{
    m_pGroup = new QGroupBox(QString::fromLatin1(ListText::SetPointsGroup), this);
    m_pModel = new CSetPointListModel(this);
    m_pList = new CListCtrlSetPoint(m_pGroup);
    m_pList->setAccessibleName(QString::fromLatin1(ListText::SetPointTableName));
    m_pList->SetModel(m_pModel, &CSetPointListModel::ColumnWidth);
    ListPaneParts::LayOutPane(this, m_pGroup, m_pList, m_pAdd, m_pDelete);

    connect(m_pAdd, &QPushButton::clicked, this,
            [this]() { SelectedCount() > 0 ? Edit() : Add(); });
    connect(m_pDelete, &QPushButton::clicked, this, &CViewSetPoint::Delete);
    connect(m_pList, &CListCtrl::deleteRequested, this, &CViewSetPoint::Delete);
    connect(m_pList, &CListCtrl::selectAllRequested, this, &CViewSetPoint::SelectAll);
    connect(m_pList, &CListCtrl::copyRequested, this, &CViewSetPoint::Copy);
    connect(m_pList, &CListCtrl::pasteRequested, this, &CViewSetPoint::Paste);
    connect(m_pList, &CListCtrl::doubleClickedAnywhere, this, &CViewSetPoint::OnDoubleClick);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CViewSetPoint::ShowContextMenu);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this]()
            {
                UpdateButtons();
                // An open setpoint editor follows the selection.
                const int row = SelectedRow();
                // A cleared selection sends no request, so the open editor is not asked to edit
                // row -1.
                if (m_bEditorOpen && row >= 0)
                {
                    emit editRequested(row);
                }
                emit selectionChanged();
            });
    connect(m_pModel, &CSetPointListModel::programChanged, this,
            [this]()
            {
                UpdateCaption();
                UpdateButtons();
            });
    // A program-list reset drops the program shown; take the one the program pane shows now.
    connect(m_pModel, &QAbstractItemModel::modelReset, this,
            [this]()
            {
                // A model that still has a program is left alone, and without a selected program
                // there is nothing to take over.
                if (m_pModel->Program() < 0 && m_pProgramView != nullptr &&
                    m_pProgramView->SelectedRow() >= 0)
                {
                    FollowProgram();
                }
            });
    UpdateCaption();
    UpdateButtons();
}

CViewSetPoint::~CViewSetPoint() = default;

void CViewSetPoint::SetProgramView(CViewProgram* view)
{
    // The old pane loses both the connection and its pointer back to this one; otherwise it would
    // go on steering this list and asking about its editor.
    if (m_pProgramView != nullptr)
    {
        disconnect(m_pProgramView, nullptr, this, nullptr);
        m_pProgramView->SetSetPointView(nullptr);
    }
    m_pProgramView = view;
    if (view != nullptr)
    {
        view->SetSetPointView(this);
        connect(view, &CViewProgram::selectionChanged, this, &CViewSetPoint::FollowProgram);
    }
    // This also runs for a null view, where it sets the program to -1.
    FollowProgram();
}

void CViewSetPoint::FollowProgram()
{
    const int program = m_pProgramView != nullptr ? m_pProgramView->SelectedRow() : -1;
    // The comparison is by row number, so a change inside the same program does not pass here;
    // Refresh calls Reload for that.
    if (program != m_pModel->Program())
    {
        m_pModel->SetProgram(program);
    }
}

int CViewSetPoint::ProgramIndex() const
{
    return m_pModel->Program();
}

int CViewSetPoint::SelectedRow() const
{
    return m_pList->FirstSelectedRow();
}

int CViewSetPoint::SelectedCount() const
{
    return static_cast<int>(m_pList->SelectedRows().size());
}

void CViewSetPoint::SetEditorOpen(bool open)
{
    m_bEditorOpen = open;
    UpdateButtons();
}

QString CViewSetPoint::Caption() const
{
    return m_pGroup->title();
}

void CViewSetPoint::UpdateCaption()
{
    // Without a program the caption shows an empty name and a count of 0.
    const CProgram* program = m_pModel->CurrentProgram();
    const std::string name = program != nullptr ? program->GetName() : std::string();
    const int count = program != nullptr ? program->GetSetPoints().GetCount() : 0;
    m_pGroup->setTitle(QString::fromLatin1(ListText::SetPointsCaptionHead) + ToQt(name) +
                       QString::fromStdString(StrFormat(ListText::SetPointsCaptionTail, count)));
}

void CViewSetPoint::UpdateButtons()
{
    // Add needs a program but no selection, while Delete needs both.
    const bool haveProgram = m_pModel->Program() >= 0;
    const int count = SelectedCount();
    m_pAdd->setEnabled(haveProgram);
    m_pAdd->setText(QString::fromLatin1(count > 0 ? ListText::Edit : ListText::Add));
    m_pDelete->setEnabled(haveProgram && count > 0);
}

bool CViewSetPoint::RefuseWhileEditing()
{
    const bool programEditor = m_pProgramView != nullptr && m_pProgramView->IsEditorOpen();
    if (m_bEditorOpen || programEditor)
    {
        // If both editors are open, the message names this pane's own.
        AfxMessageBox(m_bEditorOpen ? ListText::CloseSetPointEditor : ListText::CloseProgramEditor,
                      MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return false;
}

void CViewSetPoint::Refresh()
{
    // The program is brought up to date first, so that Reload reads the setpoints of the one now
    // selected.
    FollowProgram();
    m_pModel->Reload();
}

void CViewSetPoint::Copy()
{
    const QList<int> rows = m_pList->SelectedRows();
    if (rows.isEmpty())
    {
        return;
    }
    ListEdits::CopySetPoints(m_pModel->Program(), std::vector<int>(rows.begin(), rows.end()));
}

void CViewSetPoint::Paste()
{
    // The editor check stands last because it shows a message: an empty clipboard or a missing
    // program ends the paste silently.
    if (theApp.m_clipSetPoints.IsEmpty() || m_pModel->Program() < 0 || RefuseWhileEditing())
    {
        return;
    }
    const CUndoStep step(UndoText::StepPasteSetPoints);
    ListEdits::PasteSetPoints(m_pModel->Program(),
                              [this](uint32_t sourceChannel, uint32_t& destChannel)
                              {
                                  // Each call gets a new prompt for its source channel, whereas
                                  // the program pane keeps one prompt for the whole paste.
                                  // Cancelling returns false and leaves destChannel unchanged.
                                  CDlgPasteSetPoints prompt(sourceChannel, this);
                                  if (prompt.exec() != QDialog::Accepted)
                                  {
                                      return false;
                                  }
                                  destChannel = prompt.DestChannel();
                                  return true;
                              });
}

void CViewSetPoint::Delete()
{
    Remove(false);
}

void CViewSetPoint::Cut()
{
    Remove(true);
}

void CViewSetPoint::Remove(bool cut)
{
    const QList<int> rows = m_pList->SelectedRows();
    if (rows.isEmpty() || m_pModel->Program() < 0 || RefuseWhileEditing())
    {
        return;
    }
    const std::vector<int> selected(rows.begin(), rows.end());
    if (AfxMessageBox(ListText::AskDeleteSetPoints, MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return;
    }
    // The count form is the default and is replaced when exactly one setpoint can be read: a
    // single row on channel 7 gives "Delete Setpoint on Channel 7", three rows give "Delete 3
    // Setpoints".
    std::string name = StrFormat(cut ? UndoText::StepCutSetPoints : UndoText::StepDeleteSetPoints,
                                 static_cast<int>(rows.size()));
    // The row is checked against the setpoint count before GetAt, so a row beyond the end keeps
    // the default name.
    if (const CProgram* program = theApp.m_programs.PeekAt(m_pModel->Program());
        program != nullptr && rows.size() == 1 && rows.first() < program->GetSetPoints().GetCount())
    {
        name = StrFormat(cut ? UndoText::StepCutSetPoint : UndoText::StepDeleteSetPoint,
                         program->GetSetPoints().GetAt(rows.first()).GetChannel());
    }
    const CUndoStep step(name);
    // The rows are copied while they still point at the selected setpoints; after the deletion
    // they would refer to others or to none.
    if (cut)
    {
        ListEdits::CopySetPoints(m_pModel->Program(), selected);
    }
    ListEdits::DeleteSetPoints(m_pModel->Program(), selected);
}

void CViewSetPoint::SelectAll()
{
    // An open editor follows the selection, so selecting everything could move it to another
    // setpoint.
    if (!m_bEditorOpen)
    {
        m_pList->selectAll();
    }
}

void CViewSetPoint::Add()
{
    // The program editor blocks adding and editing here, just as an open setpoint editor blocks
    // them in the program pane; both return without a message.
    if (m_pModel->Program() < 0 || (m_pProgramView != nullptr && m_pProgramView->IsEditorOpen()))
    {
        return;
    }
    emit addRequested();
}

void CViewSetPoint::Edit()
{
    if (m_pModel->Program() < 0 || (m_pProgramView != nullptr && m_pProgramView->IsEditorOpen()))
    {
        return;
    }
    const int row = SelectedRow();
    // With several rows selected the first is edited, and with none the request becomes one for a
    // new setpoint.
    if (row < 0)
    {
        emit addRequested();
        return;
    }
    emit editRequested(row);
}

void CViewSetPoint::OnDoubleClick()
{
    // A double click also arrives from the empty area of a list without a program; here the user
    // is told why nothing opens, while Add would return silently.
    if (m_pModel->Program() < 0)
    {
        AfxMessageBox(ListText::SelectProgramFirst, MB_OK | MB_ICONINFORMATION);
        return;
    }
    SelectedCount() > 0 ? Edit() : Add();
}

void CViewSetPoint::FillContextMenu(QMenu& menu)
{
    const int count = SelectedCount();
    const bool haveProgram = m_pModel->Program() >= 0;
    const ListPaneParts::SMenuCommands commands = ListPaneParts::AddMenuCommands(menu, this);
    // Add needs a program and no selection, and Edit exactly one row. Paste depends just on the
    // clipboard here; Paste itself checks for a program and for open editors.
    commands.add->setEnabled(haveProgram && count == 0);
    commands.edit->setEnabled(count == 1);
    commands.del->setEnabled(count > 0);
    commands.copy->setEnabled(count > 0);
    commands.paste->setEnabled(!theApp.m_clipSetPoints.IsEmpty());
}

void CViewSetPoint::ShowContextMenu(const QPoint& at)
{
    ListPaneParts::ShowContextMenu(this, m_pList, at);
}
