/*
 * Saves a simulator memory to a file in a temporary directory, loads it back and compares the two
 * structures as a whole. The second test gives the loader an absent file and then several
 * malformed ones, and checks how each failure is told. It carries one memory structure and one
 * missing flag through all those loads, so their earlier values count in the checks.
 */
#include "DeviceMemory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"

using namespace draxosim;

TEST(SimState, MemoryRoundTripsThroughTheStateFile)
{
    zorve::test::CTempDir dir;
    SDeviceMemory memory;
    memory.sysAttr = DefaultSysAttrImage();
    memory.programs = {Bytes(22, 0x16), Bytes(300, 0xAA)};
    memory.byRunningFrom = 0;
    memory.byExecLetter = 'B';
    memory.byExecNumber = 7;
    memory.nZeroOffset = -3600;
    std::string error;
    ASSERT_TRUE(SaveMemory(dir.File("state"), memory, error)) << error;

    SDeviceMemory loaded;
    bool missing = true;
    ASSERT_TRUE(LoadMemory(dir.File("state"), loaded, missing, error)) << error;
    EXPECT_EQ(loaded, memory);

    // An empty memory (after a clear) stays empty rather than gaining a default image.
    ASSERT_TRUE(SaveMemory(dir.File("state"), SDeviceMemory{}, error));
    // The first image is still in loaded, so this load has to replace the old contents for the
    // comparison to hold.
    ASSERT_TRUE(LoadMemory(dir.File("state"), loaded, missing, error));
    EXPECT_EQ(loaded, SDeviceMemory{});
}

TEST(SimState, MissingAndDamagedFilesAreTold)
{
    zorve::test::CTempDir dir;
    SDeviceMemory memory;
    memory.nZeroOffset = 5;
    bool missing = false;
    std::string error;
    EXPECT_FALSE(LoadMemory(dir.File("none"), memory, missing, error));
    EXPECT_TRUE(missing);

    const char* damaged[] = {
        "",
        "some other file\n",
        "draxo-sim state 1\nprogram 00 0G\n",
        "draxo-sim state 1\nexec-revision A 300\n",
        "draxo-sim state 1\nsysattr 00 00 00 6C\n", // not a whole image
        "draxo-sim state 1\nsomething 1\n",
    };
    for (const char* text : damaged)
    {
        SCOPED_TRACE(text);
        std::ofstream(dir.File("bad")) << text;
        // A message left by the previous file would otherwise satisfy the last error check.
        error.clear();
        EXPECT_FALSE(LoadMemory(dir.File("bad"), memory, missing, error));
        EXPECT_FALSE(missing);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(memory.nZeroOffset, 5); // nothing half-loaded
    }
}
