/*
 * Lays out one device information record as read-only fields: general values on top, revisions and
 * memory side by side below. All texts are made in the constructor and the record itself is not
 * kept, so it need only live through that call, and the window does not follow later changes.
 */
#include "DlgDeviceInfo.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DeviceTexts.h"
#include "TextUtil.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

namespace
{
// A read-only line edit rather than a label, so the value can be reached by keyboard, selected and
// copied. The width of at least 14 average characters keeps short values from giving tiny fields.
QLineEdit* Value(const QString& text, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setAccessibleName(Text(name));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 14);
    return edit;
}

// Goes through c_str, so the text ends at the first null character.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}
} // namespace

CDlgDeviceInfo::CDlgDeviceInfo(const DeviceInfo& info, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("deviceInfoDialog"));
    setWindowTitle(Text(DeviceDialogText::InfoTitle));

    // A fixed text; the type is not taken from the record.
    m_type = Value(Text(DeviceText::InfoDeviceType), DeviceDialogText::InfoDeviceType, this);
    m_hardware =
        Value(QString::number(info.GetHardwareRevision()), DeviceDialogText::InfoHardware, this);
    m_runningFrom = Value(
        Text(info.IsRunningFromExec() ? DeviceText::RunningFromExec : DeviceText::RunningFromBoot),
        DeviceDialogText::InfoRunningFrom, this);
    auto* general = new QFormLayout;
    general->addRow(Text(DeviceDialogText::InfoDeviceType), m_type);
    general->addRow(Text(DeviceDialogText::InfoHardware), m_hardware);
    general->addRow(Text(DeviceDialogText::InfoRunningFrom), m_runningFrom);

    auto* revisions = new QGroupBox(Text(DeviceDialogText::InfoRevisions), this);
    auto* revisionForm = new QFormLayout(revisions);
    // The accessible name is "Boot revision", while the visible label is only "Boot" because the
    // group title says the rest.
    m_boot = Value(Latin1(info.GetBootRevisionText()), DeviceDialogText::InfoBootRevisionName,
                   revisions);
    m_exec = Value(Latin1(info.GetExecRevisionText()), DeviceDialogText::InfoExecRevisionName,
                   revisions);
    revisionForm->addRow(Text(DeviceDialogText::InfoBoot), m_boot);
    revisionForm->addRow(Text(DeviceDialogText::InfoExec), m_exec);

    auto* memory = new QGroupBox(Text(DeviceDialogText::InfoMemory), this);
    auto* memoryForm = new QFormLayout(memory);
    m_execMemory =
        Value(Latin1(StrFormat(DeviceText::MemoryKb, static_cast<int>(info.GetExecMemoryKb()))),
              DeviceDialogText::InfoMemoryExecName, memory);
    m_userMemory =
        Value(Latin1(StrFormat(DeviceText::MemoryKb, static_cast<int>(info.GetUserMemoryKb()))),
              DeviceDialogText::InfoUserMemory, memory);
    memoryForm->addRow(Text(DeviceDialogText::InfoExec), m_execMemory);
    memoryForm->addRow(Text(DeviceDialogText::InfoUserMemory), m_userMemory);

    auto* groups = new QHBoxLayout;
    groups->addWidget(revisions);
    groups->addWidget(memory);

    // There is no Cancel button as nothing can be changed; Esc still closes the window with
    // Rejected.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Help is passed on as a signal and leaves the window open.
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDlgDeviceInfo::helpRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}
