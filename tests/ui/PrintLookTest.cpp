// The print dialog for a person to look at: with ZORVE_PRINT_SHOTS=<folder> set (best under
// xvfb-run with QT_QPA_PLATFORM=xcb, also with QT_SCALE_FACTOR=2) it is saved there as a PNG.
// Without it the test only checks that every control can be named by a screen reader.

#include "PrintFixture.h"

#include "print/DlgPrint.h"

#include <QAbstractButton>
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
