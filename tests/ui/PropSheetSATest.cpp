// The system attributes sheet: OK commits the edited copy, Cancel and refusals leave the project
// as it was, only changed values are checked, and the modified flag follows real changes.

#include "ListsFixture.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "PropSADebounceInputs.h"
#include "PropSAGeneral.h"
#include "PropSAModZ.h"
#include "PropSATexts.h"
#include "PropSheetSA.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace
{
class PropSheetSATest : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // Program 1 uses angle 300 on channel 1 and has two setpoints on channel 5.
        AddProgram(1, "one", {CSetPoint(1, 100, 300), CSetPoint(5, 1, 2), CSetPoint(5, 3, 4)});
        AddProgram(2, "two");
    }
    // OK as the user presses it; true when the sheet closed.
    static bool PressOk(CPropSheetSA& sheet)
    {
        sheet.accept();
        return sheet.result() == QDialog::Accepted && !sheet.isVisible();
    }
    static void OpenTab(CPropSheetSA& sheet, QWidget* page)
    {
        sheet.Tabs()->setCurrentWidget(page);
    }
    ByteString Stored() const { return theApp.m_sysAttr.EncodeImage(); }
};

TEST_F(PropSheetSATest, PagesShowTheStoredValues)
{
    ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(12));
    theApp.m_sysAttr.SetDirection(0);
    ASSERT_TRUE(theApp.m_sysAttr.SetIgnoreModZ(7, 1));
    ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(2, 8));
    ASSERT_TRUE(theApp.m_sysAttr.SetFastDebounce(true, 2));
    CPropSheetSA sheet;
    EXPECT_EQ(sheet.windowTitle(), "System Attributes");
    ASSERT_EQ(sheet.Tabs()->count(), 3);
    EXPECT_EQ(sheet.Tabs()->tabText(0), "General");
    EXPECT_EQ(sheet.Tabs()->tabText(1), "ModZ");
    EXPECT_EQ(sheet.Tabs()->tabText(2), "Debounce Inputs");
    EXPECT_EQ(sheet.GeneralPage()->MachineOffsetField()->text(), "12");
    EXPECT_EQ(sheet.GeneralPage()->ScaleFactorField()->text(), "360");
    EXPECT_TRUE(sheet.GeneralPage()->ClockwiseButton()->isChecked());
    EXPECT_EQ(sheet.ModZPage()->IgnoreField(1)->text(), "7");
    EXPECT_EQ(sheet.ModZPage()->ChannelField(9)->currentText(), "ModZ - 2");
    EXPECT_EQ(sheet.ModZPage()->ChannelField(31)->count(), 4);
    EXPECT_EQ(sheet.ModZPage()->ChannelField(32)->count(), 1); // "PLS" only
    EXPECT_TRUE(sheet.DebouncePage()->InputField(3)->isChecked());
}

TEST_F(PropSheetSATest, OkCommitsAndPushesANewScaleFactorIntoEveryProgram)
{
    CPropSheetSA sheet;
    sheet.show();
    sheet.GeneralPage()->ScaleFactorField()->setText("720");
    sheet.GeneralPage()->MachineOffsetField()->setText("500");
    sheet.GeneralPage()->ClockwiseButton()->setChecked(true);
    OpenTab(sheet, sheet.DebouncePage());
    sheet.DebouncePage()->InputField(1)->setChecked(true);
    ASSERT_TRUE(PressOk(sheet));
    EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 720u);
    EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 500u);
    EXPECT_EQ(theApp.m_sysAttr.GetDirection(), 0u);
    EXPECT_TRUE(theApp.m_sysAttr.GetFastDebounce(0));
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetScaleFactor(), 720u);
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetScaleFactor(), 720u);
    EXPECT_EQ(theApp.m_bModified, 1);
}

TEST_F(PropSheetSATest, OkWithoutAChangeLeavesTheProjectUnmodified)
{
    CPropSheetSA sheet;
    sheet.show();
    OpenTab(sheet, sheet.ModZPage());
    OpenTab(sheet, sheet.DebouncePage());
    // Typed differently, the same number.
    sheet.GeneralPage()->ScaleFactorField()->setText("0360");
    ASSERT_TRUE(PressOk(sheet));
    EXPECT_EQ(theApp.m_bModified, 0);
}

TEST_F(PropSheetSATest, CancelDropsEverything)
{
    const ByteString before = Stored();
    CPropSheetSA sheet;
    sheet.show();
    sheet.GeneralPage()->ScaleFactorField()->setText("720");
    OpenTab(sheet, sheet.ModZPage());
    sheet.ModZPage()->ChannelField(2)->setCurrentIndex(1);
    sheet.reject();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetScaleFactor(), 360u);
    EXPECT_EQ(theApp.m_bModified, 0);
}

TEST_F(PropSheetSATest, RefusalsKeepTheSheetOpenOnTheirPageAndWriteNothing)
{
    const struct
    {
        const char* what;
        const char* scale;
        const char* offset;
        int modZChannel; // set to "ModZ - 1", 0: none
        const char* ignore0;
        std::string message;
        int page;
    } cases[] = {
        {"scale factor below an angle in use", "250", "0", 0, "0", AppText::SetPointsOutsideScale,
         0},
        {"scale factor 0", "0", "0", 0, "0",
         StrFormat(AppText::RangeError, "Scale factor", 1, 4096), 0},
        {"offset at the scale factor", "360", "360", 0, "0",
         StrFormat(AppText::RangeError, "Machine offset", 0, 359), 0},
        {"offset beyond a lowered scale factor", "350", "349", 0, "0", "", -1},
        {"offset kept, but beyond the new scale factor", "320", nullptr, 0, "0",
         StrFormat(AppText::RangeError, "Machine offset", 0, 319), 0},
        {"ModZ on a channel with two setpoints (after a good General page)", "720", "0", 5, "0",
         StrFormat(AppText::ModZMultipleSetPoints, 5), 1},
        {"ignore count at the scale factor", "360", "0", 0, "360",
         StrFormat(AppText::RangeError, "Ignore ModZ Scale counts", 0, 359), 1},
    };
    for (const auto& c : cases)
    {
        theApp.m_sysAttr.Reset();
        ASSERT_TRUE(theApp.m_programs.SetScaleFactorAll(360));
        ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(330));
        const ByteString before = Stored();
        messages.Clear();
        CPropSheetSA sheet;
        sheet.show();
        sheet.GeneralPage()->ScaleFactorField()->setText(c.scale);
        if (c.offset != nullptr)
        {
            sheet.GeneralPage()->MachineOffsetField()->setText(c.offset);
        }
        OpenTab(sheet, sheet.ModZPage());
        sheet.ModZPage()->IgnoreField(0)->setText(c.ignore0);
        if (c.modZChannel > 0)
        {
            sheet.ModZPage()->ChannelField(c.modZChannel)->setCurrentIndex(1);
        }
        const bool closed = PressOk(sheet);
        if (c.page < 0)
        {
            EXPECT_TRUE(closed) << c.what;
            EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 349u);
            EXPECT_EQ(theApp.m_programs.GetAt(0)->GetScaleFactor(), 350u);
            continue;
        }
        EXPECT_FALSE(closed) << c.what;
        ASSERT_GE(messages.Count(), 1u) << c.what;
        EXPECT_EQ(messages.Last().text, c.message) << c.what;
        EXPECT_EQ(sheet.Tabs()->currentIndex(), c.page) << c.what;
        // Nothing of the refused try reached the project, not even the pages before it.
        EXPECT_EQ(Stored(), before) << c.what;
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetScaleFactor(), 360u) << c.what;
        sheet.reject();
        EXPECT_EQ(Stored(), before) << c.what;
    }
}

TEST_F(PropSheetSATest, PagesNeverOpenedAndValuesNeverTouchedAreCarriedThrough)
{
    // As a loaded file may have them: a ModZ value this program does not know, channel 32 with a
    // ModZ input, and channel 5 with a ModZ input although it holds two setpoints.
    // The ModZ inputs of channels 1 .. 32 follow the length, a 0 byte and eight 16-bit counts.
    constexpr size_t MODZ_AT = 4 + 1 + 16;
    ByteString image = theApp.m_sysAttr.EncodeImage();
    image[MODZ_AT + 31] = 1; // channel 32
    image[MODZ_AT + 6] = 9;  // channel 7
    image[MODZ_AT + 4] = 1;  // channel 5
    ASSERT_TRUE(theApp.m_sysAttr.DecodeImage(image));
    ASSERT_EQ(theApp.m_sysAttr.GetModZInput(6), 9u);
    ASSERT_EQ(theApp.m_sysAttr.GetModZInput(4), 1u);
    ASSERT_EQ(theApp.m_sysAttr.GetModZInput(31), 1u);

    {
        // The ModZ page never opened: everything stays, channel 32 too.
        CPropSheetSA sheet;
        sheet.show();
        sheet.GeneralPage()->MachineOffsetField()->setText("5");
        ASSERT_TRUE(PressOk(sheet));
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(31), 1u);
        EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 5u);
    }
    {
        // Opened: channel 5 that breaks a rule does not block OK, the unknown value stays,
        // channel 32 can only be "PLS".
        CPropSheetSA sheet;
        sheet.show();
        OpenTab(sheet, sheet.ModZPage());
        EXPECT_EQ(sheet.ModZPage()->ChannelField(7)->currentIndex(), -1);
        sheet.ModZPage()->ChannelField(2)->setCurrentIndex(3);
        messages.Clear();
        ASSERT_TRUE(PressOk(sheet)) << (messages.Count() ? messages.Last().text : "");
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(6), 9u);
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(4), 1u);
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(1), 3u);
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(31), 0u);
    }
    {
        // Changed by the user, the same channel is checked like any other.
        CPropSheetSA sheet;
        sheet.show();
        OpenTab(sheet, sheet.ModZPage());
        sheet.ModZPage()->ChannelField(5)->setCurrentIndex(2);
        messages.Clear();
        EXPECT_FALSE(PressOk(sheet));
        EXPECT_EQ(messages.Last().text, StrFormat(AppText::ModZMultipleSetPoints, 5));
        sheet.reject();
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(4), 1u);
    }
}
} // namespace
