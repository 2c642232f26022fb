// The report's print dialog and the print and preview commands on a PDF printer.

#include "PrintFixture.h"

#include "print/DlgPrint.h"
#include "print/SharedPrinter.h"
#include "report/ReportTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace
{
// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class DlgPrintTest : public PrintFixture
{
};

// Runs `step` on the next modal dialog once it is shown.
void OnNextModal(std::function<void(QWidget*)> step)
{
    // Must be called before the command that opens the dialog, because that command blocks in the
    // dialog's own event loop, and there the timer fires. If no modal window is up yet, the step
    // is queued again until one is. The step is captured by value, since this call has returned
    // long before it runs.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
        {
            OnNextModal(step);
            return;
        }
        step(modal);
    });
}
} // namespace

TEST_F(DlgPrintTest, ProgramNumberIsCheckedOnPrint)
{
    AddProgram(12, "Twelve");
    // Only program 12 exists. All programs need no number; an empty field, 0 and the unused 7 are
    // refused, and 12 is taken.
    const struct
    {
        bool one;
        const char* number;
        bool accepted;
    } cases[] = {
        {false, "", true}, {true, "", false}, {true, "0", false}, {true, "7", false},
        {true, "12", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        m_messages.Clear();
        CDlgPrint dialog;
        dialog.show();
        EXPECT_TRUE(dialog.AllButton()->isChecked());
        EXPECT_FALSE(dialog.NumberEdit()->isEnabled());
        EXPECT_TRUE(dialog.SystemBox()->isChecked());
        EXPECT_TRUE(dialog.GraphicsBox()->isChecked());
        if (c.one)
        {
            // The number field stays disabled until its radio button is chosen, so the click has
            // to come before the typing.
            QTest::mouseClick(dialog.NumberButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog.NumberEdit()->isEnabled());
            QTest::keyClicks(dialog.NumberEdit(), QString::fromLatin1(c.number));
        }
        // Switches one option away from its default, so the check on the options below shows that
        // the click was carried over.
        dialog.GraphicsBox()->click();
        QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
        // A dialog that was refused is still open, and its result is still the Rejected it began
        // with.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(m_messages.Count(), 0u);
            const SReportOptions& options = dialog.Selection().Options();
            EXPECT_EQ(options.allPrograms, !c.one);
            EXPECT_FALSE(options.graphics);
            EXPECT_TRUE(options.systemAttributes);
            if (c.one)
                EXPECT_EQ(options.programNumber, 12u);
        }
        else
        {
            ASSERT_EQ(m_messages.Count(), 1u);
            EXPECT_EQ(m_messages.Last().text, ReportText::InvalidProgram);
        }
    }
}

TEST_F(DlgPrintTest, PrintGoesToAPdfFileWhenAskedTo)
{
    AddProgram(1, "Main");
    // The command prints on this shared printer, so sending its output to a PDF file here decides
    // where the report goes.
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("report.pdf"));
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgPrint*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
        // Queued once the first dialog has been accepted, so the next modal window is the
        // printer's dialog and not the same one again.
        OnNextModal([](QWidget* next) {
            auto* print = qobject_cast<QPrintDialog*>(next);
            ASSERT_NE(print, nullptr);
            print->accept();
        });
    });
    ExchangeActions::Print(nullptr);
    QFile pdf(File("report.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with these characters, so this shows that a document was written and
    // not just an empty file.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(DlgPrintTest, PreviewPaintsTheReport)
{
    AddProgram(1, "Main");
    // Stays at -1 if the preview never opens, which the final check then reports. Capturing it by
    // reference is fine because PrintPreview returns only after the dialogs have closed.
    int pages = -1;
    OnNextModal([&pages](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgPrint*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
        OnNextModal([&pages](QWidget* next) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(next);
            ASSERT_NE(preview, nullptr);
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(widget, nullptr);
            // Forces the preview to be painted now; without it the page count could be read before
            // there are any pages.
            widget->updatePreview();
            pages = widget->pageCount();
            preview->reject();
        });
    });
    ExchangeActions::PrintPreview(nullptr);
    // System attributes, the program, its chart.
    EXPECT_EQ(pages, 3);
}

TEST_F(DlgPrintTest, NothingToPrintIsSaidBeforeThePrinterIsAsked)
{
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CDlgPrint*>(modal);
        ASSERT_NE(dialog, nullptr);
        // No program was added, so clearing the system attributes leaves the report empty.
        dialog->SystemBox()->click();
        QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
    });
    ExchangeActions::Print(nullptr);
    // No step was queued for a printer dialog, so the command has to end with this one message and
    // without opening another window.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, ReportText::NothingToPrint);
}

TEST_F(DlgPrintTest, CancelPrintsNothing)
{
    AddProgram(1, "Main");
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(File("cancelled.pdf"));
    // Only reject is needed, so the type of the dialog is not checked here as it is in the other
    // tests.
    OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    ExchangeActions::Print(nullptr);
    EXPECT_FALSE(QFile::exists(File("cancelled.pdf")));
}
