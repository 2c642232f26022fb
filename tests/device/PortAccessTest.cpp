// The note about ports this user cannot open: said for a group the user lacks, with the fix, and
// not for ports a group would not open.
#include "PortAccess.h"

#include <gtest/gtest.h>

namespace
{
struct SNoteCase
{
    const char* name;
    std::vector<SPortPermission> ports;
    std::string note;
};

class PortGroupNoteTest : public testing::TestWithParam<SNoteCase>
{
};

TEST_P(PortGroupNoteTest, SaysWhatToDo)
{
    EXPECT_EQ(PortGroupNote(GetParam().ports, "anna"), GetParam().note);
}

const SPortPermission kOpen{"/dev/ttyS0", true, "dialout", false};
const SPortPermission kLocked{"/dev/ttyUSB0", false, "dialout", false};
const SPortPermission kLocked2{"/dev/ttyUSB1", false, "dialout", false};

INSTANTIATE_TEST_SUITE_P(
    Ports, PortGroupNoteTest,
    testing::Values(
        SNoteCase{"AllOpen", {kOpen}, ""},
        SNoteCase{"NoPorts", {}, ""},
        SNoteCase{"OneLocked",
                  {kOpen, kLocked},
                  "You cannot open /dev/ttyUSB0: it belongs to the group \"dialout\", and you are "
                  "not in it. To use them: sudo usermod -aG dialout anna, then log in again."},
        SNoteCase{"SeveralLocked",
                  {kLocked, kLocked2, {"/dev/ttyACM0", false, "dialout", false}},
                  "You cannot open /dev/ttyUSB0 and 2 more ports: they belong to the group "
                  "\"dialout\", and you are not in it. To use them: sudo usermod -aG dialout "
                  "anna, then log in again."},
        // In the group already and still refused: the group is not the reason.
        SNoteCase{"InTheGroup", {{"/dev/ttyUSB0", false, "dialout", true}}, ""},
        // Only root opens these; no group to join helps.
        SNoteCase{"RootOnly", {{"/dev/ttyS9", false, "root", false}}, ""},
        SNoteCase{"UnknownGroup", {{"/dev/ttyS9", false, "", false}}, ""}),
    [](const testing::TestParamInfo<SNoteCase>& param) { return std::string(param.param.name); });

TEST(PortPermissions, AMissingPathIsNoPermissionProblem)
{
    const std::vector<SPortPermission> ports = CheckPortPermissions({"/nonexistent/ttyUSB9"});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_TRUE(ports[0].bCanOpen);
    EXPECT_EQ(PortGroupNote(ports, "anna"), "");
}
} // namespace
