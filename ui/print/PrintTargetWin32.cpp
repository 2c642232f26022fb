#include "PrintTarget.h"

#include "report/ReportTexts.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

bool AskPrintTarget(QPrinter& printer, QWidget* parent)
{
    if (printer.outputFormat() == QPrinter::NativeFormat)
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        return dialog.exec() == QDialog::Accepted;
    }
    // The Windows printer dialog serves installed printers only; without one the report becomes
    // a PDF file, as it does elsewhere.
    QFileDialog dialog(parent, QString::fromLatin1(ReportText::PdfDialogTitle),
                       printer.outputFileName(), QString::fromLatin1(ReportText::PdfDialogFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    printer.setOutputFileName(dialog.selectedFiles().first());
    return true;
}
