/*
 * Creates the program's printer on first use and hands out that same object afterwards, which
 * needs a running Qt application. Each call also checks that a PDF printer still has a usable file
 * name.
 */
#include "SharedPrinter.h"

#include "ZORVEApp.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
QString DefaultPdfName()
{
    const QString project = QString::fromLocal8Bit(theApp.m_strProjectPath.c_str());
    if (project.isEmpty())
        return QDir::home().filePath(QStringLiteral("DRAXO report.pdf"));
    // Only the last suffix is replaced: "line.v2.prj" gives "line.v2.pdf" in the same folder.
    const QFileInfo info(project);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}
} // namespace

QPrinter& SharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    static bool prepared = false;
    // Done once, so later calls do not undo settings the user has changed since.
    if (!prepared)
    {
        prepared = true;
        printer.setDocName(QStringLiteral("DRAXO Programs / SetPoint Details"));
        printer.setCollateCopies(true);
        if (QPrinterInfo::availablePrinters().isEmpty())
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::A4));
        }
    }
    // The PDF goes beside the project last read or written.
    if (printer.outputFormat() == QPrinter::PdfFormat &&
        (printer.outputFileName().isEmpty() || !QFileInfo(printer.outputFileName()).dir().exists()))
    {
        printer.setOutputFileName(DefaultPdfName());
    }
    return printer;
}
