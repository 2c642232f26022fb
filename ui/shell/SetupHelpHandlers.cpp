#include "CommandHandlers.h"

#include "DlgAbout.h"
#include "DlgProjectInfo.h"
#include "MainFrame.h"
#include "PropSheetSA.h"
#include "UndoStep.h"
#include "UndoTexts.h"

namespace CommandHandlers
{
void ProjectInformation(CMainFrame& frame, int)
{
    const CUndoStep step(UndoText::StepProjectInformation);
    CDlgProjectInfo dialog(&frame);
    QObject::connect(&dialog, &CDlgProjectInfo::helpRequested, &frame,
                     [&frame] { frame.ShowHelp(QStringLiteral("project-information")); });
    dialog.exec();
}

void SystemAttributes(CMainFrame& frame, int)
{
    CPropSheetSA sheet(&frame);
    bool accepted = false;
    {
        const CUndoStep step(UndoText::StepSystemAttributes);
        accepted = sheet.exec() == QDialog::Accepted;
    }
    if (accepted)
        frame.ProjectReplaced();
}

void HelpTopics(CMainFrame& frame, int)
{
    frame.ShowHelp();
}

void About(CMainFrame& frame, int)
{
    CDlgAbout dialog(&frame);
    dialog.exec();
}
} // namespace CommandHandlers
