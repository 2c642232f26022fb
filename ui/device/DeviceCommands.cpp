#include "DeviceCommands.h"

#include "BackupRestore.h"
#include "CommProgress.h"
#include "DeviceTexts.h"
#include "DlgCommProgress.h"
#include "DlgCommSetup.h"
#include "DlgDeviceInfo.h"
#include "DlgFirmwareUpload.h"
#include "DlgIOStatus.h"
#include "DlgReadProject.h"
#include "DlgTransfer.h"
#include "FirmwareUpgrade.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "document/ZORVEDoc.h"

#include <QPointer>

namespace DeviceCommands
{
namespace
{
// Runs the transfer window; a restore asked for in its closing message follows in another.
void RunTransfer(CDlgTransfer& dialog, QWidget* parent)
{
    dialog.exec();
    const std::string restore = dialog.RestoreWanted();
    if (!restore.empty())
        RestoreBackup(parent, restore);
}
} // namespace

void Transfer(QWidget* parent)
{
    CDlgTransfer dialog(parent);
    RunTransfer(dialog, parent);
}

void RestoreBackup(QWidget* parent, const std::string& path)
{
    STransferPlan plan;
    bool bExact = false;
    std::string error;
    if (!BuildFilePlan(path, plan, bExact, error))
    {
        AfxMessageBox(StrFormat(DeviceText::TransferRefused, error.c_str()), MB_OK | MB_ICONSTOP);
        return;
    }
    CDlgTransfer dialog(parent);
    dialog.SetRestore(path, std::move(plan));
    RunTransfer(dialog, parent);
}

bool ReadProject(QWidget* parent, CZORVEDoc& doc)
{
    if (!doc.SaveModified())
        return false;
    bool bSuccess = false;
    {
        // Emptied, then filled program by program, the lists would grow row by row; the views
        // take the new project in one go at the end, whatever the outcome.
        CProjectBatch batch(theApp);
        doc.OnNewDocument();
        CDlgReadProject dialog(parent);
        dialog.exec();
        bSuccess = dialog.Succeeded();
    }
    theApp.UpdateProjectSizeStatus();
    return bSuccess;
}

void Information(QWidget* parent)
{
    CInformationSequence seq;
    CDlgCommProgress progress(seq, parent);
    if (progress.exec() != QDialog::Accepted)
        return;
    CDlgDeviceInfo dialog(seq.GetInfo(), parent);
    dialog.exec();
}

void ClearMemory(QWidget* parent)
{
    if (AfxMessageBox(DeviceText::ClearQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    CClearMemorySequence seq;
    CDlgCommProgress progress(seq, parent);
    progress.exec();
}

void UpgradeFirmware(QWidget* parent)
{
    CFirmwareCheckSequence seq;
    CDlgCommProgress progress(seq, parent);
    if (progress.exec() != QDialog::Accepted)
        return;
    CDlgFirmwareUpload dialog(seq.GetInfo(), parent);
    dialog.exec();
}

void AutoZero(QWidget* parent)
{
    // No is the default: a stray Enter must not move the zero.
    if (AfxMessageBox(DeviceText::AutoZeroQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return;
    CAutoZeroSequence seq;
    // The new zero position is told once the progress window is gone.
    seq.SetShowResult(false);
    CDlgCommProgress progress(seq, parent);
    if (progress.exec() != QDialog::Accepted)
        return;
    AfxMessageBox(StrFormat(DeviceText::NewZeroPosition, seq.GetZeroPosition()),
                  MB_OK | MB_ICONINFORMATION);
}

CDlgIOStatus* IOStatus(QWidget* parent)
{
    // Modeless, so that the chart and the setpoint editor stay usable while the monitor runs (a
    // value is taken from the live position there); asked again, the open window comes forward.
    static QPointer<CDlgIOStatus> open;
    if (!open.isNull())
    {
        open->raise();
        open->activateWindow();
        return open;
    }
    CIOStatusSequence seq;
    CDlgCommProgress progress(seq, parent);
    if (progress.exec() != QDialog::Accepted)
        return nullptr;
    auto* dialog = new CDlgIOStatus(seq.GetStatus(), parent);
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    open = dialog;
    dialog->show();
    return dialog;
}

bool CommunicationSetup(QWidget* parent)
{
    CDlgCommSetup dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace DeviceCommands
