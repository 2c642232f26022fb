/*
 * Command handlers that each open a modal dialog over the main window or ask the frame for its
 * manual. The dialogs live on the stack, so each is gone when its handler returns.
 */
#include "CommandHandlers.h"

#include "DlgAbout.h"
#include "DlgProjectInfo.h"
#include "MainFrame.h"
#include "PropSheetSA.h"

namespace CommandHandlers
{
void ProjectInformation(CMainFrame& frame, int)
{
    CDlgProjectInfo dialog(&frame);
    QObject::connect(&dialog, &CDlgProjectInfo::helpRequested, &frame,
                     [&frame] { frame.ShowHelp(QStringLiteral("project-information")); });
    dialog.exec();
}

void SystemAttributes(CMainFrame& frame, int)
{
    CPropSheetSA sheet(&frame);
    // Only an accepted sheet refreshes the views, title and size; cancelling leaves them alone.
    if (sheet.exec() == QDialog::Accepted)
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
