// The exec revision a firmware file carries, and what a file without one does to the upgrade.
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "FirmwareUpgrade.h"
#include "TextUtil.h"

#include "TempDir.h"

#include <fstream>

namespace
{
// Fixture for checks that need no device: the tests here never call Connect or start a simulator.
// They write a file, hand it to CFirmwareUploadSequence::SelectFile and look at its answer, the
// boxes shown and what Run does afterwards.
class FirmwareFile : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

// A file that would fail half-way is refused before the DRAXO goes to its boot loader.
TEST_F(FirmwareFile, TheWholeFileIsCheckedBeforeAnythingIsSent)
{
    struct SCase
    {
        const char* name;
        const char* text;
        std::string reason; // empty: taken
    } cases[] = {
        {"good", "S2140200000001020304050607420710111213141516AA\nS804020000F9\n", ""},
        {"data at the wrong start address",
         "S2140300000001020304050607420710111213141516AA\n",
         StrFormat(DeviceText::FirmwareCheckStart, 0x30000u, 0x20000u)},
        {"a damaged line",
         "S2140200000001020304050607420710111213141516AA\nS2140200100001ZZ\n",
         StrFormat(DeviceText::FirmwareCheckBadRecord, 2)},
        {"data that step back",
         "S2140200100001020304050607420710111213141516AA\n"
         "S2140200000001020304050607420710111213141516AA\n",
         StrFormat(DeviceText::FirmwareCheckStart, 0x20010u, 0x20000u)},
        {"data placed twice",
         "S2140200000001020304050607420710111213141516AA\n"
         "S2140200080001020304050607420710111213141516AA\n",
         StrFormat(DeviceText::FirmwareCheckBackwards, 2, 0x20008u, 0x20010u)},
    };
    zorve::test::CTempDir dir;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const std::string path = dir.File("fw.hex");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // SelectFile opens the file. Truncating lets all cases share one file name.
        std::ofstream(path, std::ios::trunc) << c.text;
        CFirmwareUploadSequence upload(*link);
        EXPECT_EQ(upload.SelectFile(path), c.reason.empty());
        if (c.reason.empty())
        {
            EXPECT_TRUE(messages.All().empty());
            continue;
        }
        // The specific reason is wrapped in the general refusal text, and it must be the only box.
        EXPECT_EQ(Shown(), (std::vector<std::string>{
                               StrFormat(DeviceText::FirmwareFileRefused, c.reason.c_str())}));
        // A refused file leaves the sequence without anything to send, so Run has to fail too.
        EXPECT_EQ(upload.Run(), ESequenceResult::Failed);
    }
}

// The revision is data byte 8 as a letter and byte 9 as a number, counted from 0 after the 3
// address bytes: 42 07 gives 'B' and 7, so "B.7".
TEST_F(FirmwareFile, RevisionFromTheFirstS2Record)
{
    // The short record has a count of 8, which leaves 4 data bytes and so no byte 8. In the case
    // with two S2 records the second would give "D.9", which must be ignored.
    struct SCase
    {
        const char* name;
        const char* text;
        bool ok;
        const char* revision;
    } cases[] = {
        {"bytes 8 and 9 are 42 07", "S0030000FC\nS2140200000001020304050607420710111213141516AA\n",
         true, "B.7"},
        {"lower-case record, other lines skipped",
         "; comment\n\ns2140200000001020304050607410310111213141516AA\n", true, "A.3"},
        {"only the first S2 counts",
         "S2140200000001020304050607430710111213141516AA\n"
         "S2140200100001020304050607440910111213141516AA\n",
         true, "C.7"},
        {"no S2 record", "S0030000FC\nS1130000000102030405060708090A0B0C0D0E0F\nS9030000FC\n",
         false, ""},
        {"S2 record too short for the revision", "S20802000000010203\n", false, ""},
        {"not hex where the revision is", "S2140200000001020304050607084Z0710111213\n", false, ""},
    };
    zorve::test::CTempDir dir;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const std::string path = dir.File("fw.hex");
        std::ofstream(path, std::ios::trunc) << c.text;
        CFirmwareUploadSequence upload(*link);
        EXPECT_EQ(upload.SelectFile(path), c.ok);
        // Checked for refused files as well, where the text must stay empty.
        EXPECT_EQ(upload.GetFileRevisionText(), c.revision);
        if (!c.ok)
        {
            EXPECT_EQ(Shown(), (std::vector<std::string>{DeviceText::FirmwareRevisionError}));
            // Nothing reaches the device without a usable file.
            EXPECT_EQ(upload.Run(), ESequenceResult::Failed);
        }
        else
            EXPECT_TRUE(messages.All().empty());
    }
    // A path that does not exist is refused by the return value; the box is not checked here.
    CFirmwareUploadSequence missing(*link);
    EXPECT_FALSE(missing.SelectFile(dir.File("no-such.hex")));
}
