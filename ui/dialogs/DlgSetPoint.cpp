/*
 * Puts the setpoint editor's fields and buttons on screen and leaves the rules to the m_editor
 * object. Field texts are gathered into a form, handed to m_editor for stepping, checking or
 * storing, and the result is written back to the fields. The owner learns of changes through the
 * applied and closed signals and is the one that makes the window visible. Captions and Take
 * buttons depend on the channel's dwell type and are refreshed as the channel field changes or
 * loses focus.
 */
#include "DlgSetPoint.h"

#include "ButtonColor.h"
#include "DialogButtons.h"
#include "DlgProgramTexts.h"
#include "ModelText.h"
#include "TeachTexts.h"
#include "live/PositionReader.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

// Makes a field that accepts up to ten typed digits and may be left empty. It checks no range;
// values are judged by the editor when they are applied.
QLineEdit* DigitsEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(Text(name));
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
    return edit;
}
} // namespace

CDlgSetPoint::CDlgSetPoint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("setPointEditor"));
    setModal(false);

    auto* programGroup = new QGroupBox(Text(EditorText::ProgramGroup), this);
    m_pProgramNumber = new QLabel(programGroup);
    m_pProgramName = new QLabel(programGroup);
    m_pProgramNumber->setAccessibleName(Text(EditorText::Number));
    m_pProgramName->setAccessibleName(Text(EditorText::Name));
    auto* programForm = new QFormLayout(programGroup);
    programForm->addRow(Text(EditorText::Number), m_pProgramNumber);
    programForm->addRow(Text(EditorText::Name), m_pProgramName);

    m_pChannel = DigitsEdit(this, EditorText::ChannelNumber);
    auto* channelLabel = new QLabel(Text(EditorText::ChannelNumber), this);
    channelLabel->setBuddy(m_pChannel);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(m_pChannel, 1);

    auto* valuesGroup = new QGroupBox(Text(EditorText::OnOffGroup), this);
    m_pOn = DigitsEdit(valuesGroup, EditorText::AngleOn);
    m_pOff = DigitsEdit(valuesGroup, EditorText::AngleOff);
    m_pOnCaption = new QLabel(Text(EditorText::AngleOn), valuesGroup);
    m_pOffCaption = new QLabel(Text(EditorText::TimeOff), valuesGroup);
    m_pOnCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pOffCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pOnCaption->setBuddy(m_pOn);
    m_pOffCaption->setBuddy(m_pOff);
    // Wide enough for the longest caption, so the fields do not jump when it changes.
    const int captionWidth = m_pOnCaption->fontMetrics().horizontalAdvance(Text(EditorText::TimeOff)) + 8;
    m_pOnCaption->setMinimumWidth(captionWidth);
    m_pOffCaption->setMinimumWidth(captionWidth);

    // Both tables are indexed by EStepButton, so their order must match the enum. Entry 2, for
    // example, is BothDown with the caption "<<".
    const char* captions[StepButtonCount] = {EditorText::StepDown,       EditorText::StepUp,
                                             EditorText::DoubleStepDown, EditorText::DoubleStepUp,
                                             EditorText::StepDown,       EditorText::StepUp};
    const char* names[StepButtonCount] = {EditorText::OnDownName,   EditorText::OnUpName,
                                          EditorText::BothDownName, EditorText::BothUpName,
                                          EditorText::OffDownName,  EditorText::OffUpName};
    for (int i = 0; i < StepButtonCount; ++i)
    {
        auto* button = new CButtonColor(Text(captions[i]), valuesGroup);
        button->setAccessibleName(Text(names[i]));
        button->setToolTip(Text(names[i]));
        // Measured on the widest caption for all six, so single and double arrows line up in the
        // grid.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 24);
        // The dialog watches the button for the pointer entering and leaving, which drives the
        // colouring in eventFilter.
        button->installEventFilter(this);
        m_pSteps[i] = button;
    }
    connect(m_pSteps[OnDown], &QPushButton::clicked, this, [this] { Step(true, false); });
    connect(m_pSteps[OnUp], &QPushButton::clicked, this, [this] { Step(true, true); });
    connect(m_pSteps[OffDown], &QPushButton::clicked, this, [this] { Step(false, false); });
    connect(m_pSteps[OffUp], &QPushButton::clicked, this, [this] { Step(false, true); });
    connect(m_pSteps[BothDown], &QPushButton::clicked, this, [this] { DoubleStep(false); });
    connect(m_pSteps[BothUp], &QPushButton::clicked, this, [this] { DoubleStep(true); });

    m_pTakeOn = new QPushButton(Text(TeachText::TakeButton), valuesGroup);
    m_pTakeOff = new QPushButton(Text(TeachText::TakeButton), valuesGroup);
    m_pTakeOn->setAccessibleName(Text(TeachText::TakeOnName));
    m_pTakeOff->setAccessibleName(Text(TeachText::TakeOffName));
    m_pTakeOn->setToolTip(Text(TeachText::TakeOnName));
    m_pTakeOff->setToolTip(Text(TeachText::TakeOffName));
    // Buttons in a dialog are auto-default, so without this the Enter key could trigger a reading
    // while a Take button has the focus.
    m_pTakeOn->setAutoDefault(false);
    m_pTakeOff->setAutoDefault(false);
    connect(m_pTakeOn, &QPushButton::clicked, this, [this] { TakePosition(true); });
    connect(m_pTakeOff, &QPushButton::clicked, this, [this] { TakePosition(false); });
    // Take buttons follow each keystroke in the channel field, while the captions wait until the
    // field loses focus.
    connect(m_pChannel, &QLineEdit::textChanged, this, [this] { UpdateTakeButtons(); });

    auto* values = new QGridLayout(valuesGroup);
    values->addWidget(m_pOnCaption, 0, 0);
    values->addWidget(m_pOn, 0, 1);
    values->addWidget(m_pSteps[OnDown], 0, 2);
    values->addWidget(m_pSteps[OnUp], 0, 3);
    values->addWidget(m_pTakeOn, 0, 4);
    values->addWidget(m_pSteps[BothDown], 1, 2);
    values->addWidget(m_pSteps[BothUp], 1, 3);
    values->addWidget(m_pOffCaption, 2, 0);
    values->addWidget(m_pOff, 2, 1);
    values->addWidget(m_pSteps[OffDown], 2, 2);
    values->addWidget(m_pSteps[OffUp], 2, 3);
    values->addWidget(m_pTakeOff, 2, 4);
    values->setColumnStretch(1, 1);

    // EditorRow supplies the Apply and Close buttons through its last two arguments, so it must
    // run before they are connected.
    QDialogButtonBox* buttons = DialogButtons::EditorRow(this, m_pApply, m_pClose);
    connect(m_pApply, &QPushButton::clicked, this, &CDlgSetPoint::OnApply);
    // Close goes through the same reject as the Esc key, so both ask the same question first.
    connect(m_pClose, &QPushButton::clicked, this, &CDlgSetPoint::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(programGroup);
    layout->addLayout(channelRow);
    layout->addWidget(valuesGroup);
    layout->addWidget(buttons);
    // Ties the window to the layout's size hint: the user cannot resize it, and it adapts when its
    // contents change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_pChannel->installEventFilter(this);
}

CDlgSetPoint::~CDlgSetPoint() = default;

// Sets the index first, because Refresh reads it to tell add mode from edit mode. On success the
// fields are refilled from the stored setpoint, which replaces text not yet applied. The window
// itself is not made visible here; that is left to the caller.
bool CDlgSetPoint::Retarget(int index)
{
    m_editor.SetEditIndex(index);
    if (!m_editor.Refresh())
    {
        // Nothing the user typed is lost here: the program is full before anything was typed.
        hide();
        emit closed();
        return false;
    }
    Show();
    return true;
}

// Copies the editor's state into the widgets; it is not QWidget::show. The form goes in before the
// captions are updated, since these are derived from the channel field. The channel ends up
// selected so that typing replaces it.
void CDlgSetPoint::Show()
{
    setWindowTitle(QString::fromStdString(m_editor.Caption()));
    m_pApply->setText(QString::fromStdString(m_editor.ApplyCaption()));
    m_pProgramNumber->setText(QString::fromStdString(m_editor.ProgramNumber()));
    m_pProgramName->setText(ToQt(m_editor.ProgramName()));
    SetForm(m_editor.Form());
    UpdateCaptions();
    m_pChannel->setFocus();
    m_pChannel->selectAll();
}

SSetPointForm CDlgSetPoint::Form() const
{
    return {m_pChannel->text().toStdString(), m_pOn->text().toStdString(),
            m_pOff->text().toStdString()};
}

void CDlgSetPoint::SetForm(const SSetPointForm& form)
{
    m_pChannel->setText(QString::fromStdString(form.channel));
    m_pOn->setText(QString::fromStdString(form.on));
    m_pOff->setText(QString::fromStdString(form.off));
}

// With an unusable channel text the captions keep their last wording. The accessible names are
// changed together with the captions, so a screen reader announces "Off RPM" when the label says
// so.
void CDlgSetPoint::UpdateCaptions()
{
    std::string on;
    std::string off;
    if (CDlgSetPointEditor::CaptionsForText(m_pChannel->text().toStdString(), on, off))
    {
        m_pOnCaption->setText(QString::fromStdString(on));
        m_pOffCaption->setText(QString::fromStdString(off));
        m_pOn->setAccessibleName(m_pOnCaption->text());
        m_pOff->setAccessibleName(m_pOffCaption->text());
    }
    // Runs even when the captions stayed as they were, because the editor falls back to the
    // setpoint's own channel when the text is unusable.
    UpdateTakeButtons();
}

// Both buttons are disabled while a reading is under way, so two readings cannot overlap.
void CDlgSetPoint::UpdateTakeButtons()
{
    const SSetPointForm form = Form();
    m_pTakeOn->setEnabled(!m_bTaking && m_editor.CanTakePosition(form, true));
    m_pTakeOff->setEnabled(!m_bTaking && m_editor.CanTakePosition(form, false));
}

// Asks for the shaft's position and fills the chosen field when the answer comes. The request is
// checked once here and again on arrival, and m_bTaking is held in between.
void CDlgSetPoint::TakePosition(bool onValue)
{
    if (m_bTaking || !m_editor.CanTakePosition(Form(), onValue))
    {
        return;
    }
    m_bTaking = true;
    UpdateTakeButtons();
    // The reading may arrive after the dialog has been deleted, so the callback holds a QPointer
    // and checks it before touching a member.
    QPointer<CDlgSetPoint> self(this);
    PositionReader::Read(this,
                         [self, onValue](bool ok, std::int32_t position)
                         {
                             if (self.isNull())
                             {
                                 return;
                             }
                             // Cleared before looking at the result, so that a failed reading also
                             // makes the buttons usable again.
                             self->m_bTaking = false;
                             // The channel may have changed while the reading came.
                             if (ok && self->m_editor.CanTakePosition(self->Form(), onValue))
                             {
                                 QLineEdit* field = onValue ? self->m_pOn : self->m_pOff;
                                 field->setText(QString::fromStdString(
                                     self->m_editor.PositionText(position)));
                                 field->setFocus();
                                 field->selectAll();
                             }
                             self->UpdateTakeButtons();
                         });
}

// Hands the typed form to the editor. If it is refused, the fields stay as typed for the user to
// correct. After an add the form is refilled for the next new setpoint; after an edit the row is
// read afresh from the editor, because storing may have moved the setpoint.
void CDlgSetPoint::OnApply()
{
    const bool add = m_editor.IsAddMode();
    if (!m_editor.Apply(Form()))
    {
        return;
    }
    if (add)
    {
        Show();
        emit applied(-1);
    }
    else
    {
        setWindowTitle(QString::fromStdString(m_editor.Caption()));
        emit applied(m_editor.EditIndex());
    }
}

// Moves one value by one. In edit mode the editor applies the whole form within this call; in add
// mode only the field changes and Apply is still needed.
void CDlgSetPoint::Step(bool onValue, bool up)
{
    SSetPointForm form = Form();
    const bool add = m_editor.IsAddMode();
    m_editor.Step(form, onValue, up);
    SetForm(form);
    StepDone(!add);
}

void CDlgSetPoint::DoubleStep(bool up)
{
    SSetPointForm form = Form();
    const bool add = m_editor.IsAddMode();
    // When either value would leave its range the form comes back unchanged, and SetForm then
    // writes the same texts again.
    const bool moved = m_editor.DoubleStep(form, up);
    SetForm(form);
    StepDone(moved && !add);
}

void CDlgSetPoint::StepDone(bool stored)
{
    if (stored)
    {
        // The title carries the channel, and a step applies a newly typed channel along with the
        // values, so the title has to be rebuilt.
        setWindowTitle(QString::fromStdString(m_editor.Caption()));
        emit applied(m_editor.EditIndex());
    }
}

// Hides the dialog instead of calling QDialog::reject, so QDialog's rejected and finished signals
// are not sent. The closed signal is what the owner relies on to unlock the window.
void CDlgSetPoint::reject()
{
    if (!m_editor.CanClose(Form()))
    {
        return;
    }
    hide();
    emit closed();
}

// Updates the captions once the channel has been left, and colours the step button under the
// pointer. Events are passed on to QDialog in every case, so the widgets still handle them
// normally.
bool CDlgSetPoint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pChannel && event->type() == QEvent::FocusOut)
    {
        UpdateCaptions();
    }
    for (CButtonColor* button : m_pSteps)
    {
        if (watched != button)
        {
            continue;
        }
        if (event->type() == QEvent::Enter)
        {
            // All six are set on entering, not just this one, so a button whose Leave event did
            // not arrive does not stay highlighted. The flag is false only for the button under
            // the pointer.
            for (CButtonColor* other : m_pSteps)
            {
                other->SetFaceColor(QColor(0, 0, 255), other != button);
            }
        }
        else if (event->type() == QEvent::Leave)
        {
            button->SetFaceColor(QColor(), true);
        }
    }
    return QDialog::eventFilter(watched, event);
}
