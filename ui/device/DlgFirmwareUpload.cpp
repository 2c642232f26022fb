/*
 * Lets the user pick a firmware file and runs one upload with it. Choosing a file hands its path
 * to the sequence, and only a file the sequence accepts sets the flag that enables Upload. Upload
 * then gives that same sequence to the base class, and the action text, percentages and bar
 * captions come back through the overridden callbacks. Selecting must therefore come before
 * uploading, and both entry points return at once while a sequence is running.
 */
#include "DlgFirmwareUpload.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DeviceTexts.h"
#include "MessageService.h"
#include "TextProgressBar.h"
#include "WholeContents.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

namespace
{
// Text in such a field can be selected and copied but not edited. The accessible name is set on
// the field itself, as the path field has no label of its own.
QLineEdit* ReadOnly(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAccessibleName(Text(name));
    return edit;
}
} // namespace

CDlgFirmwareUpload::CDlgFirmwareUpload(const DeviceInfo& info, QWidget* parent, CPanelLink& link)
    : CDlgDeviceSequence(parent), m_seq(link)
{
    setObjectName(QStringLiteral("firmwareUploadDialog"));
    setWindowTitle(Text(DeviceDialogText::FirmwareTitle));

    auto* fileGroup = new QGroupBox(Text(DeviceDialogText::FirmwareFileGroup), this);
    auto* fileLayout = new QHBoxLayout(fileGroup);
    m_path = ReadOnly(DeviceDialogText::FirmwarePathName, fileGroup);
    m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * 48);
    m_select = Button(DeviceDialogText::FirmwareSelect, fileGroup);
    fileLayout->addWidget(m_path, 1);
    fileLayout->addWidget(m_select);

    m_fileRevision = ReadOnly(DeviceDialogText::FirmwareFileRevision, this);
    m_deviceRevision = ReadOnly(DeviceDialogText::FirmwareDeviceRevision, this);
    // Filled once from `info`; nothing here reads it again, so it shows the revision known when
    // the window was built.
    m_deviceRevision->setText(QString::fromLatin1(info.GetExecRevisionText().c_str()));
    auto* revisions = new QFormLayout;
    revisions->addRow(Text(DeviceDialogText::FirmwareFileRevision), m_fileRevision);
    revisions->addRow(Text(DeviceDialogText::FirmwareDeviceRevision), m_deviceRevision);

    m_action = new QLabel(Text(DeviceText::FirmwarePressUpload), this);
    m_action->setAccessibleName(Text(DeviceDialogText::FirmwareAction));
    m_action->setWordWrap(true);
    // Two lines are reserved, so an action text that wraps once does not push the bar and the
    // buttons down.
    m_action->setMinimumHeight(m_action->fontMetrics().lineSpacing() * 2);
    m_action->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = DeviceDialogParts::ProgressBar(this, DeviceDialogText::Progress);

    m_upload = Button(DeviceDialogText::FirmwareUpload, this);
    m_cancel = Button(DeviceDialogText::Cancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_upload);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addLayout(revisions);
    layout->addWidget(m_action);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_select, &QPushButton::clicked, this, &CDlgFirmwareUpload::OnSelectFile);
    connect(m_upload, &QPushButton::clicked, this, &CDlgFirmwareUpload::OnUpload);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgFirmwareUpload::reject);
    // The default chooser, until SetFileChooser replaces it. The captured pointer stays valid
    // because the function is a member of the same dialog.
    m_chooser = [this] { return ChooseFile(); };
    // No file is chosen yet, so this first call leaves Upload disabled.
    UpdateControls();
    KeepContentsWhole(this);
}

QString CDlgFirmwareUpload::ChooseFile()
{
    QFileDialog dialog(this, Text(DeviceDialogText::FirmwareChooseTitle),
                       QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                       Text(DeviceDialogText::FirmwareFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("hex"));
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

void CDlgFirmwareUpload::OnSelectFile()
{
    if (IsRunning())
        return;
    const QString path = m_chooser();
    if (path.isEmpty())
        return;
    // A refused file also drops the earlier choice: after a good file A and then a refused file B,
    // the flag is false, both fields are empty and Upload is disabled. Cancelling the file dialog
    // returns above and keeps A.
    m_bFileChosen = m_seq.SelectFile(path.toStdString());
    if (m_bFileChosen)
    {
        m_path->setText(path);
        m_fileRevision->setText(QString::fromLatin1(m_seq.GetFileRevisionText().c_str()));
    }
    else
    {
        m_path->clear();
        m_fileRevision->clear();
    }
    UpdateControls();
}

void CDlgFirmwareUpload::OnUpload()
{
    // The button is disabled in both cases, but this method is public and can be called without
    // it.
    if (IsRunning() || !m_bFileChosen)
        return;
    // A retry would otherwise begin at the percentage where the failed attempt stopped.
    m_progress->SetShowText(true);
    m_progress->SetWindowText(std::string());
    m_progress->SetPos(0);
    RunSequence(m_seq);
}

void CDlgFirmwareUpload::UpdateControls()
{
    const bool bRunning = IsRunning();
    m_select->setEnabled(!bRunning);
    m_upload->setEnabled(!bRunning && m_bFileChosen);
    m_cancel->setEnabled(true);
}

void CDlgFirmwareUpload::SequenceEnded(ESequenceResult eResult)
{
    // The caption is cleared for every result, while the bar's position stays where the run left
    // it.
    m_progress->SetWindowText(std::string());
    if (eResult != ESequenceResult::Succeeded)
        return;
    // The user sees that the device took the new firmware before the window goes.
    AfxMessageBox(DeviceText::FirmwareDone, MB_OK | MB_ICONINFORMATION);
    accept();
}

void CDlgFirmwareUpload::OnAction(const std::string& strText)
{
    // Each byte becomes one character, read as Latin-1 and not as UTF-8.
    m_action->setText(QString::fromLatin1(strText.c_str()));
}

void CDlgFirmwareUpload::OnProgress(int nPercent)
{
    m_progress->SetPos(nPercent);
}

void CDlgFirmwareUpload::OnProgressText(const std::string& strText)
{
    m_progress->SetWindowText(strText);
}
