// The busy window: wait cursor and blocked owner only while it is up, the owner's keyboard never
// taken, Esc cannot close it during the work, and the bar's range, position and marquee rules.

#include "DlgBusy.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
bool WaitCursorShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

class BusyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QApplication::overrideCursor(), nullptr);
        owner.show();
    }
    void TearDown() override
    {
        busy.reset();
        // Nothing may leave a wait cursor behind for the next test.
        while (QApplication::overrideCursor() != nullptr)
        {
            ADD_FAILURE() << "a wait cursor was left behind";
            QApplication::restoreOverrideCursor();
        }
    }

    QMainWindow owner;
    std::unique_ptr<CDlgBusy> busy = std::make_unique<CDlgBusy>(&owner);
};

TEST_F(BusyWindowTest, TheWaitCursorAndTheBlockedOwnerLastExactlyAsLongAsTheWindow)
{
    auto* field = new QLineEdit(&owner);
    owner.setCentralWidget(field);
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    field->setFocus();

    busy->Show("Writing project to file.");
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(WaitCursorShown());
    EXPECT_EQ(busy->Line(0), "Writing project to file.");
    // The owner takes no input while it is up, and keeps the keyboard all the same.
    QTest::keyClicks(field, "abc");
    QTest::mouseDClick(field, Qt::LeftButton);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QApplication::activeWindow(), &owner);

    busy->Close();
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    EXPECT_EQ(QGuiApplication::focusWindow(), owner.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "abc");
    EXPECT_EQ(field->text(), "abc");

    // Shown again and closed again: still one cursor per showing, none afterwards.
    busy->Show("Reading project from a.zrv");
    busy->Show("Reading project from b.zrv");
    busy->Close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
}

TEST_F(BusyWindowTest, DestroyingAShownWindowEndsTheWaitCursor)
{
    busy->Show("Writing project to file.");
    busy->StartMarquee();
    busy.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWindowTest, WithoutAnOwnerNothingIsShown)
{
    busy->Show(nullptr, QStringLiteral("Reading"));
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(busy->IsShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    busy->SetLine2("ignored");
    EXPECT_EQ(busy->Line(1), "");
}

TEST_F(BusyWindowTest, EscapeDoesNotCloseItWhileTheWorkRuns)
{
    busy->Show("Reading project from a.zrv");
    QTest::keyClick(busy.get(), Qt::Key_Escape);
    static_cast<QDialog*>(busy.get())->reject();
    busy->close();
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(WaitCursorShown());
    busy->Close();
}

TEST_F(BusyWindowTest, TheBarStaysInItsRangeAndWrapsWhenStepped)
{
    busy->Show("Reading project from a.zrv");
    busy->SetRange(0, 3);
    busy->SetPos(7);
    EXPECT_EQ(busy->Bar()->value(), 3);
    busy->SetPos(-2);
    EXPECT_EQ(busy->Bar()->value(), 0);
    busy->SetPos(2);
    busy->StepIt();
    EXPECT_EQ(busy->Bar()->value(), 3);
    busy->StepIt();
    EXPECT_EQ(busy->Bar()->value(), 0);
    busy->Close();
}

TEST_F(BusyWindowTest, WhileTheMarqueeRunsTheOperationCannotMoveTheBar)
{
    busy->Show("Writing project to file.");
    busy->StartMarquee();
    ASSERT_TRUE(busy->IsMarquee());
    EXPECT_EQ(busy->Bar()->maximum(), 100);
    busy->SetRange(0, 5);
    busy->SetPos(50);
    busy->StepIt();
    EXPECT_EQ(busy->Bar()->maximum(), 100);
    EXPECT_EQ(busy->Bar()->value(), 0);
    // It moves by itself as the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([this] { return busy->Bar()->value() > 0; }, 2000));
    busy->Close();
    EXPECT_FALSE(busy->IsMarquee());
}
} // namespace
