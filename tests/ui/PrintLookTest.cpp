// The print dialog for a person to look at: with ZORVE_PRINT_SHOTS=<folder> set (best under
// xvfb-run with QT_QPA_PLATFORM=xcb, also with QT_SCALE_FACTOR=2) it is saved there as a PNG.
// Without it the test only checks that every control can be named by a screen reader.

#include "PrintFixture.h"

#include "print/DlgPrint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

TEST_F(PrintFixture, PrintDialogControlsAreNamedAndLookRight)
{
    CDlgPrint dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->text().isEmpty() && button->accessibleName().isEmpty());
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->accessibleName().isEmpty());
    const QString folder = qEnvironmentVariable("ZORVE_PRINT_SHOTS");
    if (!folder.isEmpty())
    {
        dialog.NumberButton()->click();
        QTest::keyClicks(dialog.NumberEdit(), QStringLiteral("12"));
        QTest::qWait(50);
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("print-dialog.png")));
    }
}

TEST_F(PrintFixture, PreviewLooksRight)
{
    const QString folder = qEnvironmentVariable("ZORVE_PRINT_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "pictures only on request";
    AddProgram(1, "Main");
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<CDlgPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->PrintButton()->click();
        QTimer::singleShot(300, [folder] {
            QWidget* preview = QApplication::activeModalWidget();
            ASSERT_NE(preview, nullptr);
            preview->resize(900, 700);
            QTest::qWait(200);
            preview->grab().save(QDir(folder).filePath(QStringLiteral("print-preview.png")));
            preview->close();
        });
    });
    ExchangeActions::PrintPreview(nullptr);
}
