// Requests through an outside driver library handed in as a dlopen handle.
#include "LinkHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// Owns one dlopen handle and closes it on scope exit. A copy would close the same handle twice, so
// pass it by reference. The tests declare it before the CSerialComm, which is therefore destroyed
// first, while the driver code is still loaded.
struct LibHandle
{
    // dlopen returns null on failure, so the tests assert on h before using it.
    explicit LibHandle(const char* path) : h(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~LibHandle()
    {
        if (h)
            ::dlclose(h);
    }
    void* h;
};
} // namespace

TEST(Driver, CarriesTheRequestAndChecksTheReply)
{
    LibHandle lib(FAKE_DRIVER_PATH);
    ASSERT_NE(lib.h, nullptr) << ::dlerror();
    auto calls = reinterpret_cast<int (*)()>(::dlsym(lib.h, "FakeDriverCalls"));
    auto timeout = reinterpret_cast<unsigned long (*)()>(::dlsym(lib.h, "FakeDriverLastTimeout"));
    CSerialComm comm;
    ASSERT_TRUE(comm.SetCommModeToEthernet(lib.h));
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(reply[0], 'p');
    // Needs the library's counter to start at zero, unlike the next test, which takes a
    // difference.
    EXPECT_EQ(calls(), 1);
    EXPECT_NEAR(static_cast<double>(timeout()), 55.0 * TICK_MS, 60.0);
}

TEST(Driver, ReportedFailureIsATimeOutAndRetried)
{
    LibHandle lib(FAKE_DRIVER_PATH);
    ASSERT_NE(lib.h, nullptr) << ::dlerror();
    auto calls = reinterpret_cast<int (*)()>(::dlsym(lib.h, "FakeDriverCalls"));
    const int before = calls();
    CSerialComm comm;
    ASSERT_TRUE(comm.SetCommModeToEthernet(lib.h));
    // The fake driver answers only get-information, so this request fails on each of its three
    // attempts.
    EXPECT_EQ(RunRequest(comm, MSG_CLEAR_MEMORY), COMM_TIMEOUT);
    EXPECT_EQ(calls() - before, 3);
}

TEST(Driver, LibraryWithoutTheEntryPointGives34)
{
    LibHandle lib(NO_DRIVER_PATH);
    ASSERT_NE(lib.h, nullptr) << ::dlerror();
    CSerialComm comm;
    // Handing over the library succeeds even without the entry point; the error appears only when
    // a request is made.
    ASSERT_TRUE(comm.SetCommModeToEthernet(lib.h));
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_NO_DRIVER);
}
