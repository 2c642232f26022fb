/*
 * Shows the project's programs and keeps three things in step: the selected row, the program
 * remembered in m_pCurrent and the application's selected program index. Selection changes and
 * finished model changes both end in OnSelectionChanged, which updates these and then tells the
 * setpoint pane through selectionChanged. Commands check for open editors before they touch the
 * project, and paste and removal run inside a CUndoStep. Adding and editing are merely requested
 * by signal, with the row to edit as argument.
 */
#include "ViewProgram.h"

#include "DlgPasteProgram.h"
#include "ListCtrlProgram.h"
#include "ListEdits.h"
#include "ListPaneParts.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "ProgramListModel.h"
#include "TextUtil.h"
#include "UndoStep.h"
#include "UndoTexts.h"
#include "ViewSetPoint.h"
#include "ZORVEApp.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace
{
std::vector<int> ToVector(const QList<int>& rows)
{
    return std::vector<int>(rows.begin(), rows.end());
}
} // namespace

CViewProgram::CViewProgram(QWidget* parent) : QWidget(parent)
{
    m_pGroup = new QGroupBox(QString::fromLatin1(ListText::ProgramsGroup), this);
    m_pModel = new CProgramListModel(this);
    m_pList = new CListCtrlProgram(m_pGroup);
    m_pList->setAccessibleName(QString::fromLatin1(ListText::ProgramTableName));
    // Connected before the list's selection model, which deselects removed rows in its own
    // "about to" handler: that change must already find the flag set.
    const auto moving = [this]() { m_bModelMoving = true; };
    connect(m_pModel, &QAbstractItemModel::modelAboutToBeReset, this, moving);
    connect(m_pModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, moving);
    connect(m_pModel, &QAbstractItemModel::rowsAboutToBeInserted, this, moving);
    m_pList->SetModel(m_pModel, &CProgramListModel::ColumnWidth);
    // Removing a row above the selection shifts it without a selectionChanged from Qt: with row 2
    // selected, deleting row 0 leaves the same program at row 1. The explicit call passes the new
    // index on.
    const auto moved = [this]()
    {
        m_bModelMoving = false;
        OnSelectionChanged();
    };
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, moved);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, moved);
    ListPaneParts::LayOutPane(this, m_pGroup, m_pList, m_pAdd, m_pDelete);

    // One button serves both commands, and UpdateButtons sets its text by the same test.
    connect(m_pAdd, &QPushButton::clicked, this,
            [this]() { SelectedCount() > 0 ? Edit() : Add(); });
    connect(m_pDelete, &QPushButton::clicked, this, &CViewProgram::Delete);
    connect(m_pList, &CListCtrl::deleteRequested, this, &CViewProgram::Delete);
    connect(m_pList, &CListCtrl::selectAllRequested, this, &CViewProgram::SelectAll);
    connect(m_pList, &CListCtrl::copyRequested, this, &CViewProgram::Copy);
    connect(m_pList, &CListCtrl::pasteRequested, this, &CViewProgram::Paste);
    connect(m_pList, &CListCtrl::doubleClickedAnywhere, this,
            [this]() { SelectedCount() > 0 ? Edit() : Add(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CViewProgram::ShowContextMenu);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CViewProgram::OnSelectionChanged);
    // A reset (new, open, import, read) leaves nothing selected; the first program is shown.
    connect(m_pModel, &QAbstractItemModel::modelReset, this,
            [this]()
            {
                // The flag must be cleared before SelectOnly, or OnSelectionChanged would ignore
                // the new selection.
                m_bModelMoving = false;
                if (!m_bEditorOpen && m_pModel->rowCount() > 0)
                {
                    m_pList->SelectOnly(0);
                }
                // Qt clears the selection silently on a reset, so this call is what reports an
                // empty list or a reset during editing.
                OnSelectionChanged();
            });
    UpdateButtons();
}

CViewProgram::~CViewProgram() = default;

int CViewProgram::SelectedRow() const
{
    return m_pList->FirstSelectedRow();
}

int CViewProgram::SelectedCount() const
{
    return static_cast<int>(m_pList->SelectedRows().size());
}

bool CViewProgram::SelectProgramNumber(uint32_t number)
{
    const int row = theApp.m_programs.FindIndex(number);
    if (row < 0)
    {
        return false;
    }
    m_pList->SelectOnly(row);
    // SelectOnly can be undone by OnSelectionChanged while a setpoint editor is open, so success
    // is read back from the list.
    return SelectedRow() == row;
}

void CViewProgram::SetEditorOpen(bool open)
{
    m_bEditorOpen = open;
    UpdateButtons();
}

bool CViewProgram::SetPointEditorOpen() const
{
    return m_pSetPointView != nullptr && m_pSetPointView->IsEditorOpen();
}

// Returns true when the caller must stop, after telling the user which editor to close; the
// program editor is named first if both are open.
bool CViewProgram::RefuseWhileEditing()
{
    if (m_bEditorOpen)
    {
        AfxMessageBox(ListText::CloseProgramEditor, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (SetPointEditorOpen())
    {
        AfxMessageBox(ListText::CloseSetPointEditor, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return false;
}

void CViewProgram::Refresh()
{
    m_pModel->Reload();
}

void CViewProgram::Copy()
{
    const QList<int> rows = m_pList->SelectedRows();
    if (rows.isEmpty())
    {
        return;
    }
    ListEdits::CopyPrograms(ToVector(rows));
}

void CViewProgram::Paste()
{
    if (theApp.m_clipPrograms.IsEmpty() || RefuseWhileEditing())
    {
        return;
    }
    // One prompt serves the whole paste, so the name typed last is offered again.
    CDlgPasteProgram prompt(this);
    // The step starts after the checks, so a refused paste opens none, and it lasts until the new
    // rows are selected.
    const CUndoStep step(UndoText::StepPastePrograms);
    const int before = theApp.m_programs.GetCount();
    const int pasted = ListEdits::PastePrograms(
        [&prompt](uint32_t sourceNumber, const std::string& sourceName, uint32_t& destNumber,
                  std::string& destName)
        {
            prompt.SetSource(sourceNumber, sourceName);
            if (prompt.exec() != QDialog::Accepted)
            {
                return false;
            }
            destNumber = prompt.DestNumber();
            destName = prompt.DestName();
            return true;
        });
    // The selection relies on pasted programs standing at the end: with 5 programs before and 2
    // pasted, row 5 is selected and row 6 is scrolled into view. If nothing was pasted, the
    // selection is left as it was.
    if (pasted > 0)
    {
        m_pList->SelectOnly(before);
        m_pList->scrollTo(m_pModel->index(before + pasted - 1, 0));
    }
}

void CViewProgram::Delete()
{
    Remove(false);
}

void CViewProgram::Cut()
{
    Remove(true);
}

void CViewProgram::Remove(bool cut)
{
    const QList<int> rows = m_pList->SelectedRows();
    if (rows.isEmpty() || RefuseWhileEditing())
    {
        return;
    }
    if (AfxMessageBox(ListText::AskDeletePrograms, MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return;
    }
    // The name is built before the deletion, while the program can still be read. One row with
    // program 3 gives "Delete Program 3", four rows give "Delete 4 Programs"; a program that
    // cannot be found falls back to the count.
    const CProgram* first = theApp.m_programs.PeekAt(rows.first());
    const std::string name =
        rows.size() == 1 && first != nullptr
            ? StrFormat(cut ? UndoText::StepCutProgram : UndoText::StepDeleteProgram, first->GetNumber())
            : StrFormat(cut ? UndoText::StepCutPrograms : UndoText::StepDeletePrograms,
                        static_cast<int>(rows.size()));
    const CUndoStep step(name);
    // Copying must come first, because the row numbers refer to the list as it is before the
    // deletion.
    if (cut)
    {
        ListEdits::CopyPrograms(ToVector(rows));
    }
    ListEdits::DeletePrograms(ToVector(rows));
}

void CViewProgram::SelectAll()
{
    if (m_bEditorOpen)
    {
        return;
    }
    if (SetPointEditorOpen())
    {
        // Selecting all would make another program current under the setpoint editor.
        return;
    }
    m_pList->selectAll();
}

void CViewProgram::Add()
{
    if (SetPointEditorOpen())
    {
        return;
    }
    emit addRequested();
}

void CViewProgram::Edit()
{
    // This returns without a message, unlike Delete and Paste, which explain the refusal.
    if (SetPointEditorOpen())
    {
        return;
    }
    const int row = SelectedRow();
    // With nothing selected, editing turns into a request for a new program.
    if (row < 0)
    {
        emit addRequested();
        return;
    }
    emit editRequested(row);
}

void CViewProgram::OnSelectionChanged()
{
    // m_bRestoring stops the nested call caused by SelectOnly below; m_bModelMoving holds back
    // changes until the model and the view agree again.
    if (m_bRestoring || m_bModelMoving)
    {
        return;
    }
    const int row = SelectedRow();
    const CProgram* program = theApp.m_programs.PeekAt(row);
    const int currentRow = theApp.m_programs.IndexOf(m_pCurrent);
    // A program that has left the list gives a negative currentRow, and then the new selection is
    // accepted even with the editor open. Otherwise, if row 2 is current and row 4 is clicked, row
    // 2 is selected again and nothing is emitted.
    if (program != m_pCurrent && SetPointEditorOpen() && currentRow >= 0)
    {
        // The setpoint editor writes into the current program: it stays current.
        m_bRestoring = true;
        m_pList->SelectOnly(currentRow);
        m_bRestoring = false;
        AfxMessageBox(ListText::CloseSetPointEditor, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // This compares programs, not rows, so a program that merely shifted to another row does not
    // reload the open editor.
    const bool moved = program != m_pCurrent;
    m_pCurrent = program;
    // The index is stored before the signals go out, so their receivers already find the new one.
    theApp.SetSelectedProgramIndex(row);
    UpdateButtons();
    // An open program editor follows the selection.
    if (m_bEditorOpen && moved && row >= 0)
    {
        emit editRequested(row);
    }
    emit selectionChanged();
}

void CViewProgram::UpdateButtons()
{
    const int count = SelectedCount();
    m_pDelete->setEnabled(count > 0);
    m_pAdd->setText(QString::fromLatin1(count > 0 ? ListText::Edit : ListText::Add));
}

void CViewProgram::FillContextMenu(QMenu& menu)
{
    const int count = SelectedCount();
    const ListPaneParts::SMenuCommands commands = ListPaneParts::AddMenuCommands(menu, this);
    // The menu is stricter than the button: with three rows selected both Add and Edit are greyed,
    // whereas the button offers Edit and takes the first selected row.
    commands.add->setEnabled(count == 0);
    commands.edit->setEnabled(count == 1);
    commands.del->setEnabled(count > 0);
    commands.copy->setEnabled(count > 0);
    commands.paste->setEnabled(!theApp.m_clipPrograms.IsEmpty());
}

void CViewProgram::ShowContextMenu(const QPoint& at)
{
    ListPaneParts::ShowContextMenu(this, m_pList, at);
}
