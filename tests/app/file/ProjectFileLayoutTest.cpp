// Byte layout of the project file.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "file/ProjectFile.h"

#include <gmock/gmock.h>

using filetest::AppFixture;
using ::testing::ElementsAreArray;

namespace
{
// Encodes projects and single programs and compares the result with bytes written out by hand, so
// a change of the file format shows even where reading and writing still agree. Bytes builds the
// expected sequences and Slice cuts out the part under test. Values come from theApp, which the
// fixture resets before each test, and two tests also decode a record to check that the reader
// stays in step.
ByteString Bytes(std::initializer_list<int> values)
{
    ByteString bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// The range is not checked: offset + count must not exceed the size, so tests assert the size
// first or derive the offset from it.
ByteString Slice(const ByteString& bytes, size_t offset, size_t count)
{
    return ByteString(bytes.begin() + static_cast<long>(offset),
                      bytes.begin() + static_cast<long>(offset + count));
}

class ProjectFileLayout : public AppFixture
{
};
} // namespace

TEST_F(ProjectFileLayout, EmptyProjectIsHeadImageAndZeroCount)
{
    const ByteString bytes = CProjectFile::Encode();
    // 13 bytes of head, 108 of attribute image and 2 of program count.
    ASSERT_EQ(bytes.size(), 123u);
    EXPECT_EQ(Slice(bytes, 0, 13), Bytes({'Z', 'O', 'R', 'V', 'E', 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(bytes, 13, 108), theApp.m_sysAttr.EncodeImage());
    // The image starts with its own length, high byte first, and the 108 includes these four
    // bytes.
    EXPECT_EQ(Slice(bytes, 13, 4), Bytes({0, 0, 0, 108}));
    EXPECT_EQ(Slice(bytes, 121, 2), Bytes({0, 0}));
}

TEST_F(ProjectFileLayout, SectionWritersReturnTheirByteCounts)
{
    // The texts have 7 and 1 characters, so the head takes 5 + 7 + 1 + 8 = 21 bytes. Without texts
    // the same sum is 5 + 8 = 13, as for the empty project.
    theApp.m_projectInfo.SetPlant("Plant A");
    theApp.m_projectInfo.SetComments("c");
    CByteWriter out;
    // Text lengths (the tag counts as one) + 8.
    EXPECT_EQ(theApp.m_projectInfo.Write(out), 5u + 7u + 1u + 8u);
    EXPECT_EQ(theApp.m_sysAttr.WriteFile(out), 108u);
    filetest::AddProgram(filetest::MakeProgram(3, "abc"));
    // The writer already holds the head and the image, so only the growth from here belongs to the
    // programs.
    const size_t before = out.Size();
    const uint32_t written = theApp.m_programs.WriteFile(out);
    EXPECT_EQ(written, out.Size() - before);
    // Two bytes of program count, then the single record.
    EXPECT_EQ(written, 2u + theApp.m_programs.GetAt(0)->EncodeFile().size());
}

TEST_F(ProjectFileLayout, ProgramRecordStoresCompensationOnlyForEnabledOutputs)
{
    CProgram program = filetest::MakeProgram(7, "P1"); // stored "P1 "
    program.SetDescription("d");
    program.SetSpeedComp(true, 2);
    ASSERT_TRUE(program.SetSpeedCompOn(-5, 2));
    ASSERT_TRUE(program.SetSpeedCompOff(7, 2));
    ASSERT_TRUE(program.SetDwellType(DwellNotUsed, 15));

    // Number 7 and scale 0x168 = 360 come high byte first, then name and description with a zero
    // byte each. The last two bytes are the compensation mask: output 2 is bit 2, so 0x0004.
    ByteString expected = Bytes({0, 7, 0, 0, 1, 0x68, 'P', '1', ' ', 0, 'd', 0, 0x00, 0x04});
    for (int output = 0; output < 16; ++output)
    {
        // Each output has a dwell type byte, 1 unless changed; output 15 was set to DwellNotUsed,
        // stored as 0.
        expected.push_back(output == 15 ? 0 : 1);
        if (output == 2)
        {
            // Sign and amount are stored apart: -5 is 0x8005, not the two's complement 0xFFFB, and
            // 7 is 0x0007. The four bytes follow the dwell type of their own output.
            for (int b : {0x80, 0x05, 0x00, 0x07})
                expected.push_back(static_cast<uint8_t>(b));
        }
    }
    // The setpoint count, zero here, closes the record.
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_THAT(program.EncodeFile(), ElementsAreArray(expected));
}

TEST_F(ProjectFileLayout, SetPointRecordsFollowTheValueWidth)
{
    struct Case
    {
        uint32_t wide;
        ByteString record;
    };
    const Case cases[] = {
        {0, Bytes({3, 0x00, 0x0A, 0x00, 0x14})},
        {1, Bytes({3, 0, 0, 0x00, 0x0A, 0, 0, 0x00, 0x14})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wide);
        // EncodeFile takes no width; it follows this setting in theApp. On 10 and off 20 take two
        // bytes each or four, so with the channel byte a setpoint has 5 or 9 bytes.
        theApp.m_sysAttr.SetWideValues(c.wide);
        CProgram program = filetest::MakeProgram(1, "abc");
        filetest::AddSetPoint(program, 3, 10, 20);
        const ByteString record = program.EncodeFile();
        ByteString expected = Bytes({0, 1});
        expected.insert(expected.end(), c.record.begin(), c.record.end());
        // Setpoints come last, so the end of the record is compared: a count of 1, then the one
        // setpoint.
        EXPECT_EQ(Slice(record, record.size() - expected.size(), expected.size()), expected);
    }
}

TEST_F(ProjectFileLayout, TextsEndAtTheirFirstZeroByteAndNamesAtThirtyTwoCharacters)
{
    CProgram program;
    ASSERT_TRUE(program.SetNumber(2u));
    program.SetStoredName(std::string(40, 'n'));
    // The length is given because a string made from the bare literal would stop at the zero byte.
    program.SetDescription(std::string("ab\0cd", 5));
    const ByteString record = program.EncodeFile();
    // Skips the number (2 bytes) and the scale factor (4) to start at the name.
    const std::string text(record.begin() + 6, record.end());
    // 40 characters are cut to 32, and with the zero byte the name takes 33, so the description
    // starts at 33.
    EXPECT_EQ(text.substr(0, 33), std::string(32, 'n') + '\0');
    EXPECT_EQ(text.substr(33, 3), std::string("ab\0", 3));
    // The rest of the record still lines up: decoding it gives the same fields.
    CByteReader in(record);
    CProgram back;
    ASSERT_TRUE(back.DecodeFile(in));
    // Bytes left over would mean that a text was written longer than it is read back.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetName(), std::string(32, 'n'));
    EXPECT_EQ(back.GetDescription(), "ab");
}

TEST_F(ProjectFileLayout, DwellTypeByteIsReadAsSignedSoItNeverIndexesANameTable)
{
    CProgram program = filetest::MakeProgram(1, "abc");
    ByteString record = program.EncodeFile();
    // number 2, scale 4, "abc" 4, description 1, mask 2: the first dwell-type byte is at 13.
    ASSERT_EQ(record[13], 1);
    // Read as unsigned this would be 255; as a signed byte it is -1.
    record[13] = 0xFF;
    CByteReader in(record);
    CProgram back;
    ASSERT_TRUE(back.DecodeFile(in));
    EXPECT_EQ(static_cast<int32_t>(back.GetDwellType(0)), -1);
    // A value without a name comes back as its number, so a damaged type can still be shown.
    EXPECT_EQ(DwellTypeText(static_cast<int32_t>(back.GetDwellType(0))), "-1");
}
