/*
 * Puts the widgets around CDlgProgramEditor, which holds the working copy and does the checks.
 * Retarget() loads a program into the editor and Show() copies its texts into the fields;
 * OnApply() collects them again with Form() and hands them to the editor, which stores them or
 * names the field to correct. Closing compares the same collected texts with those last shown or
 * stored. The dialog is modeless and is hidden rather than destroyed, so one instance can be
 * retargeted again and again, and applied() and closed() tell the owner what happened.
 */
#include "DlgProgram.h"

#include "DialogButtons.h"
#include "DlgProgramGrid.h"
#include "DlgProgramTexts.h"
#include "Limits.h"
#include "ModelText.h"
#include "TextUtil.h"
#include "UndoStep.h"
#include "UndoTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QString Text(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

CDlgProgram::CDlgProgram(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("programEditor"));
    setModal(false);

    m_pNumber = new QLineEdit(this);
    // Admits digits only, at most ten, and also an empty field. 9999999999 still passes here
    // although it exceeds 32 bits, so the range is left to SetNumber() in the editor's Apply().
    m_pNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_pNumber));
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(static_cast<int>(MAX_PROGRAM_NAME));
    m_pDescription = new QLineEdit(this);
    m_pScaleFactor = new QLineEdit(this);
    // The user cannot change it, but its text still travels through Form() into Apply() and is set
    // there like the others.
    m_pScaleFactor->setEnabled(false);
    m_pNumber->setAccessibleName(Text(EditorText::ProgramNumber));
    m_pName->setAccessibleName(Text(EditorText::ProgramName));
    m_pDescription->setAccessibleName(Text(EditorText::Description));
    m_pScaleFactor->setAccessibleName(Text(EditorText::ScaleFactor));
    const int numberWidth = m_pNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16;
    m_pNumber->setMaximumWidth(numberWidth);
    m_pScaleFactor->setMaximumWidth(numberWidth);

    auto* fields = new QFormLayout;
    fields->addRow(Text(EditorText::ProgramNumber), m_pNumber);
    fields->addRow(Text(EditorText::ProgramName), m_pName);
    fields->addRow(Text(EditorText::Description), m_pDescription);
    fields->addRow(Text(EditorText::ScaleFactor), m_pScaleFactor);

    auto* gridGroup = new QGroupBox(Text(EditorText::SpeedCompDetails), this);
    m_pGrid = new CDlgProgramGrid(gridGroup);
    auto* gridLayout = new QVBoxLayout(gridGroup);
    gridLayout->addWidget(m_pGrid);
    const int rows = m_pGrid->horizontalHeader()->sizeHint().height() +
                     CDlgProgramGrid::kRows * m_pGrid->verticalHeader()->defaultSectionSize() +
                     2 * m_pGrid->frameWidth();
    // The full height for 16 rows is larger than twelve row heights, so the minimum comes out as
    // twelve; in a small window the grid scrolls instead of forcing the dialog taller.
    m_pGrid->setMinimumHeight(std::min(rows, 12 * m_pGrid->verticalHeader()->defaultSectionSize()));
    int width = 2 * m_pGrid->frameWidth();
    for (int column = 0; column < CDlgProgramGrid::ColCount; ++column)
    {
        width += m_pGrid->columnWidth(column);
    }
    m_pGrid->setMinimumWidth(width + m_pGrid->fontMetrics().horizontalAdvance(QStringLiteral("Sp.Comp Off")) +
                             24);

    // Both button pointers are null until this call fills them in, so the connections have to come
    // after it.
    QDialogButtonBox* buttons = DialogButtons::EditorRow(this, m_pApply, m_pClose);
    connect(m_pApply, &QPushButton::clicked, this, &CDlgProgram::OnApply);
    connect(m_pClose, &QPushButton::clicked, this, &CDlgProgram::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // The stretch factor gives extra height to the grid and not to the fields or buttons.
    layout->addWidget(gridGroup, 1);
    layout->addWidget(buttons);
}

CDlgProgram::~CDlgProgram() = default;

// The index is set first because Refresh() decides by it between add and edit. Edits not yet
// stored are overwritten without a question. A refused add hides the dialog and emits closed(), so
// the owner sees the same signal as after a normal close.
bool CDlgProgram::Retarget(int index)
{
    m_editor.SetEditIndex(index);
    if (!m_editor.Refresh())
    {
        hide();
        emit closed();
        return false;
    }
    Show();
    return true;
}

// Fills the widgets from the working copy; unlike QWidget::show() it does not make the window
// visible.
void CDlgProgram::Show()
{
    setWindowTitle(QString::fromStdString(m_editor.Caption()));
    m_pApply->setText(QString::fromStdString(m_editor.ApplyCaption()));
    const SProgramForm form = m_editor.Form();
    m_pNumber->setText(QString::fromStdString(form.number));
    m_pName->setText(ToQt(form.name));
    m_pDescription->setText(ToQt(form.description));
    m_pScaleFactor->setText(QString::fromStdString(form.scaleFactor));
    for (int row = 0; row < SProgramForm::kRows; ++row)
    {
        const SProgramForm::Row& cells = form.rows[static_cast<size_t>(row)];
        m_pGrid->SetCellText(row, CDlgProgramGrid::ColDwellType, QString::fromStdString(cells.dwellType));
        m_pGrid->SetCellText(row, CDlgProgramGrid::ColSpeedCompOn, QString::fromStdString(cells.speedCompOn));
        m_pGrid->SetCellText(row, CDlgProgramGrid::ColSpeedCompOff,
                             QString::fromStdString(cells.speedCompOff));
    }
    m_pNumber->setFocus();
    m_pNumber->selectAll();
}

// The counterpart of Show(): a field added to one must be added to the other, or CanClose() would
// find a difference the user never made. Grid texts come from the cells, so text in a cell edit
// that is still open is not included.
SProgramForm CDlgProgram::Form() const
{
    SProgramForm form;
    form.number = m_pNumber->text().toStdString();
    form.name = FromQt(m_pName->text());
    form.description = FromQt(m_pDescription->text());
    form.scaleFactor = m_pScaleFactor->text().toStdString();
    for (int row = 0; row < SProgramForm::kRows; ++row)
    {
        SProgramForm::Row& cells = form.rows[static_cast<size_t>(row)];
        cells.dwellType = m_pGrid->CellText(row, CDlgProgramGrid::ColDwellType).toStdString();
        cells.speedCompOn = m_pGrid->CellText(row, CDlgProgramGrid::ColSpeedCompOn).toStdString();
        cells.speedCompOff = m_pGrid->CellText(row, CDlgProgramGrid::ColSpeedCompOff).toStdString();
    }
    return form;
}

// Sets either an edit or a grid column, never both; a refusal that belongs to no field leaves the
// focus where it is.
void CDlgProgram::Focus(const SProgramApply& result)
{
    QLineEdit* edit = nullptr;
    int column = -1;
    switch (result.field)
    {
    case EProgramField::Number:
        edit = m_pNumber;
        break;
    case EProgramField::Name:
        edit = m_pName;
        break;
    case EProgramField::ScaleFactor:
        edit = m_pScaleFactor;
        break;
    case EProgramField::DwellType:
        column = CDlgProgramGrid::ColDwellType;
        break;
    case EProgramField::SpeedCompOn:
        column = CDlgProgramGrid::ColSpeedCompOn;
        break;
    case EProgramField::SpeedCompOff:
        column = CDlgProgramGrid::ColSpeedCompOff;
        break;
    case EProgramField::None:
        break;
    }
    if (edit != nullptr)
    {
        edit->setFocus();
        edit->selectAll();
    }
    if (column >= 0)
    {
        // Refusals count rows from 1 like the channels, the grid from 0: channel 3 is grid row 2.
        m_pGrid->setCurrentCell(result.row - 1, column);
        m_pGrid->setFocus();
    }
}

void CDlgProgram::OnApply()
{
    const bool add = m_editor.IsAddMode();
    const SProgramForm form = Form();
    // Created before Apply() changes the project, and in scope until the function returns, so it
    // also spans the applied() signal. Its text carries the number as typed.
    const CUndoStep step(StrFormat(add ? UndoText::StepAddProgram : UndoText::StepChangeProgram,
                                   form.number.c_str()));
    const SProgramApply result = m_editor.Apply(form);
    // The editor has already shown the reason; the fields keep what was typed so it can be
    // corrected.
    if (!result.applied)
    {
        Focus(result);
        return;
    }
    if (add)
    {
        // Apply() has put a new program into the working copy, so this prepares the fields for the
        // next add.
        Show();
        emit applied(m_editor.LastAdded());
    }
    else
    {
        // The fields already hold what was stored; only the caption can be out of date, as when
        // program 5 was renumbered to 7.
        setWindowTitle(QString::fromStdString(m_editor.Caption()));
        emit applied(m_editor.EditIndex());
    }
}

// Hides the dialog without calling QDialog::reject(), so closed() is the signal to listen to, not
// rejected() or finished(). The title bar's close button arrives here too, through QDialog's close
// event.
void CDlgProgram::reject()
{
    if (!m_editor.CanClose(Form()))
    {
        return;
    }
    hide();
    emit closed();
    // The keyboard goes back to the main window, where the user goes on.
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->window()->isVisible())
    {
        owner->window()->activateWindow();
    }
}
