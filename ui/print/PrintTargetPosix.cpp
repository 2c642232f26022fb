#include "PrintTarget.h"

#include <QPrintDialog>
#include <QPrinter>

bool AskPrintTarget(QPrinter& printer, QWidget* parent)
{
    // Qt's own dialog lists the printers and a PDF file beside them.
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}
