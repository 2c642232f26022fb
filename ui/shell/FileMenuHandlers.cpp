/*
 * Carries out commands that replace, save, print or exchange the project. Each handler has the
 * same signature, a frame and a command id, so that one function can serve several ids. The work
 * itself is passed on to the frame, its document or ExchangeActions.
 */
#include "CommandHandlers.h"

#include "MainFrame.h"
#include "MessageBatch.h"
#include "ShellCommands.h"
#include "ShellTexts.h"
#include "ZORVEApp.h"
#include "print/ExchangeActions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace CommandHandlers
{
void FileNew(CMainFrame& frame, int)
{
    // False from SaveModified means the user backed out, and the open project stays.
    if (frame.Document().SaveModified())
        frame.Document().OnNewDocument();
}

void FileOpen(CMainFrame& frame, int)
{
    QString folder = QString::fromStdString(theApp.m_strProjectFolder);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path;
    if (frame.OpenChooser())
        path = frame.OpenChooser()(folder, QString());
    else
        path = QFileDialog::getOpenFileName(&frame, QString::fromLatin1(ShellText::OpenTitle),
                                            folder, CMainFrame::ProjectFileFilter());
    if (path.isEmpty())
        return;
    // Remembered before the file is read, so the next chooser starts here even if opening fails.
    // The question about unsaved changes comes in OpenDocument, after the choice, so cancelling
    // the chooser asks nothing.
    theApp.m_strProjectFolder = QFileInfo(path).absolutePath().toStdString() + "/";
    frame.OpenDocument(path);
}

void FileSave(CMainFrame& frame, int)
{
    frame.Document().DoFileSave();
}

void FileSaveAs(CMainFrame& frame, int)
{
    frame.Document().DoSaveAs();
}

void AppExit(CMainFrame& frame, int)
{
    frame.close();
}

void Print(CMainFrame& frame, int id)
{
    if (id == ID_FILE_PRINT)
        ExchangeActions::Print(&frame);
    else if (id == ID_FILE_PRINT_PREVIEW)
        ExchangeActions::PrintPreview(&frame);
    else
        ExchangeActions::PrintSetup(&frame);
}

void Export(CMainFrame& frame, int id)
{
    CMessageBatch batch;
    if (id == ID_EXPORT_EXCEL)
        ExchangeActions::ExportExcel(&frame);
    else
        ExchangeActions::ExportCsv(&frame);
}

void Import(CMainFrame& frame, int id)
{
    // Stays false when nothing was imported; history and views are then left alone. The inner
    // block ends the message batch before either is touched.
    bool replaced = false;
    {
        CMessageBatch batch;
        const auto saveModified = [&frame] { return frame.Document().SaveModified(); };
        replaced = id == ID_IMPORT_EXCEL ? ExchangeActions::ImportExcel(&frame, saveModified)
                                         : ExchangeActions::ImportCsv(&frame, saveModified);
    }
    if (!replaced)
        return;
    // The imported project is another document: undo must not lead back into the one before.
    theApp.StartNewHistory();
    frame.ProjectReplaced();
}
} // namespace CommandHandlers
