/*
 * Runs the import, export and print commands: each collects the user's choices, then hands the
 * work to the CSV, workbook or report code. File names come from Choose, which uses either the
 * platform's dialogs or a replacement set by SetFileChooser, and an empty name ends the command.
 * Imports put the save-changes question after the file has been looked at, and exports refuse an
 * empty project before asking for a name. Printing and previewing share AskOptions, PrintInto and
 * the one SharedPrinter, so page settings carry over between them.
 */
#include "ExchangeActions.h"

#include "DlgPrint.h"
#include "MessageService.h"
#include "PathUtil.h"
#include "PrintTarget.h"
#include "SharedPrinter.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "csv/CsvCommands.h"
#include "csv/CsvTexts.h"
#include "report/ReportPrinter.h"
#include "report/ReportTexts.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>


namespace ExchangeActions
{
namespace
{
// Both are empty by default, which selects the platform's dialog and the desktop's own way of
// opening files.
FileChooser g_chooser;
FileOpener g_opener;

// Falls back to the home folder when no existing folder is found for the project, so the dialogs
// have somewhere to start.
QString StartFolder()
{
    const QString folder =
        QString::fromLocal8Bit(NearestExistingFolder(theApp.m_strProjectFolder).c_str());
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// A replacement chooser takes over both the open and the save case; an empty result means
// cancelled whichever way was used.
QString Choose(QWidget* parent, const SFileRequest& request)
{
    QString path;
    if (g_chooser)
    {
        path = g_chooser(parent, request);
    }
    else if (request.save)
    {
        QFileDialog dialog(parent, request.title, StartFolder(), request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    else
    {
        path = QFileDialog::getOpenFileName(parent, request.title, StartFolder(), request.filter);
    }
    // Also completes names from a replacement chooser, which no dialog has extended. With suffix
    // "csv", "plan" becomes "plan.csv", while "plan.txt" stays as it is.
    if (!path.isEmpty() && request.save && !request.suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".") + request.suffix;
    return path;
}

std::string Local(const QString& path)
{
    return path.toLocal8Bit().toStdString();
}

// True means the command must stop; the user has then already been told why.
bool RefuseEmptyProject()
{
    if (!theApp.m_programs.IsEmpty())
        return false;
    theApp.GetMessageService().MessageBox(CsvText::NothingToExport, MB_OK | MB_ICONSTOP);
    return true;
}

// Qt takes the patterns from the parentheses, so they are added only where the text has none:
// "Data" with "*.csv" becomes "Data (*.csv)".
QString Filter(const char* text, const char* pattern)
{
    return QString::fromLatin1(text).contains(QLatin1Char('('))
               ? QString::fromLatin1(text)
               : QString::fromLatin1(text) + QStringLiteral(" (") + QString::fromLatin1(pattern) + QStringLiteral(")");
}

// Print and Print Preview both start with the report's own dialog.
bool AskOptions(QWidget* parent, SReportOptions& options)
{
    CDlgPrint dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog has only settled the selection; CanPrint then tests the resulting options, so a
    // report that cannot be printed stops before any printer is involved. After false, options may
    // already be filled in and must not be used.
    options = dialog.Selection().Options();
    std::string error;
    if (!CReportPrinter::CanPrint(options, error))
    {
        theApp.GetMessageService().MessageBox(error, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void PrintInto(QPrinter& printer, const SReportOptions& options)
{
    CReportPrinter report;
    if (!report.Print(printer, options))
        theApp.GetMessageService().MessageBox(report.Error(), MB_OK | MB_ICONSTOP);
}
} // namespace

void SetFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

void SetFileOpener(FileOpener opener)
{
    g_opener = std::move(opener);
}

bool ImportCsv(QWidget* parent, const std::function<bool()>& saveModified)
{
    const QString path = Choose(parent, {false, QString::fromLatin1(CsvText::ImportDialogTitle),
                                         Filter(CsvText::ImportDialogFilter, CsvText::DialogPattern),
                                         QString()});
    if (path.isEmpty())
        return false;
    // The import opens and checks the file before it asks the save-changes question, so a file
    // that cannot be read, or holds no project, costs nothing; a pipe without a writer never blocks.
    bool replaced = false;
    // The callback is the import's request for permission to replace the project. No saveModified
    // counts as consent, and a cancelled question returns false. If the import gives up before
    // asking, replaced stays false and the caller learns that nothing changed.
    ImportProjectFromCsv(Local(path),
                         [&]
                         {
                             if (saveModified && !saveModified())
                                 return false;
                             replaced = true;
                             return true;
                         });
    return replaced;
}

bool ImportExcel(QWidget* parent, const std::function<bool()>& saveModified)
{
    const QString path = Choose(parent, {false, QString::fromLatin1(WorkbookText::ImportDialogTitle),
                                         QString::fromLatin1(WorkbookText::ImportDialogFilter),
                                         QString()});
    if (path.isEmpty())
        return false;
    CWorkbookSheet sheet;
    // Reading comes first, so an unreadable workbook ends the command without bothering the user
    // about unsaved changes; the project is replaced only after the question.
    if (!ReadWorkbookForImport(Local(path), sheet))
        return false;
    if (saveModified && !saveModified())
        return false;
    ImportWorkbookSheet(sheet, Local(path));
    return true;
}

void ExportCsv(QWidget* parent)
{
    if (RefuseEmptyProject())
        return;
    const QString path = Choose(parent, {true, QString::fromLatin1(CsvText::ExportDialogTitle),
                                         Filter(CsvText::ExportDialogFilter, CsvText::DialogPattern),
                                         QString::fromLatin1(CsvText::DialogExtension)});
    if (!path.isEmpty())
        ExportProjectToCsv(Local(path));
}

void ExportExcel(QWidget* parent)
{
    if (RefuseEmptyProject())
        return;
    const QString path = Choose(parent, {true, QString::fromLatin1(WorkbookText::ExportDialogTitle),
                                         QString::fromLatin1(WorkbookText::ExportDialogFilter),
                                         QString::fromLatin1(WorkbookText::ExportDialogExtension)});
    // Only a successful export goes on to the offer to open the workbook.
    if (path.isEmpty() || !ExportProjectToExcel(Local(path), false))
        return;
    const std::string full = Local(QFileInfo(path).absoluteFilePath());
    const int answer = theApp.GetMessageService().MessageBox(
        StrFormat(WorkbookText::ExportedOpenQuestion, full.c_str()), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return;
    // A replacement opener gets the path as chosen; the desktop gets a file URL, which needs the
    // absolute path.
    const bool opened =
        g_opener ? g_opener(path)
                 : QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // The workbook is written either way; the user only has to open it another way.
    if (!opened)
        theApp.GetMessageService().MessageBox(StrFormat(WorkbookText::NoProgramToOpen, full.c_str()),
                                              MB_OK | MB_ICONWARNING);
}

void Print(QWidget* parent)
{
    SReportOptions options;
    if (!AskOptions(parent, options))
        return;
    // Fetched only after the options are accepted; cancelling the target dialog leaves nothing
    // printed.
    QPrinter& printer = SharedPrinter();
    if (!AskPrintTarget(printer, parent))
        return;
    PrintInto(printer, options);
}

void PrintPreview(QWidget* parent)
{
    SReportOptions options;
    if (!AskOptions(parent, options))
        return;
    QPrintPreviewDialog dialog(&SharedPrinter(), parent);
    dialog.setWindowTitle(QObject::tr("Print Preview"));
    // The preview asks for painting again whenever its page settings change, and each request runs
    // the whole report anew with the same options. Capturing them by reference works because
    // options is declared before the dialog and outlives it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&options](QPrinter* printer) { PrintInto(*printer, options); });
    dialog.exec();
}

void PrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&SharedPrinter(), parent);
    dialog.exec();
}
} // namespace ExchangeActions
