#pragma once
// The Utilities > Export/Import and File > Print commands of the desktop program: file dialogs,
// then the headless exchange and report code. Messages go through theApp's message service.

#include <QString>
#include <QWidget>

#include <functional>

namespace ExchangeActions
{
// Each asks for its file itself. saveModified is the document's save-changes question
// (false = the user cancelled: the project stays as it is). True when the project was replaced.
bool ImportCsv(QWidget* parent, const std::function<bool()>& saveModified);
bool ImportExcel(QWidget* parent, const std::function<bool()>& saveModified);
void ExportCsv(QWidget* parent);
void ExportExcel(QWidget* parent);
void Print(QWidget* parent);        // the print dialog of the report, then QPrinter
void PrintPreview(QWidget* parent);
void PrintSetup(QWidget* parent);   // page setup

// Where the file dialogs come from; tests put a script in their place. An empty name means
// cancelled.
struct SFileRequest
{
    bool save = false;
    QString title;
    QString filter;
    QString suffix; // appended to a saved name that has none
};
using FileChooser = std::function<QString(QWidget* parent, const SFileRequest& request)>;
void SetFileChooser(FileChooser chooser); // empty: the platform's file dialogs
// Opens an exported workbook in the desktop's default application (false: nothing could open
// it); tests replace it too.
using FileOpener = std::function<bool(const QString& path)>;
void SetFileOpener(FileOpener opener);
} // namespace ExchangeActions
