// Faults of the line and of the device, for every device command: the user sees the right
// messages in the right order, nothing hangs, and the device keeps (or loses) its project as the
// failed step implies.
#include "CommProgress.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "FirmwareUpgrade.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include "TempDir.h"

#include <chrono>
#include <fstream>

using zorve::test::CSimProcess;
using zorve::test::CTempDir;

namespace
{
// The device commands the fault table can run. FaultTable::Run turns each value into its sequence
// class, and Firmware into two of them, a check followed by an upload. The test body also looks at
// the value, since Read is expected to change the open project and Firmware can leave the device
// in its boot loader.
enum class EOp
{
    Info,
    Clear,
    Transfer,
    Read,
    AutoZero,
    IO,
    Firmware,
};

// Wraps the status text in a std::string, so the table's box lists are compared by content with
// what Shown() returns.
std::string S(std::uint32_t status)
{
    return DeviceText::StatusText(status);
}

// One row of the table: what to run, how the simulator misbehaves, and what must be true
// afterwards on the screen, in the result and in the device.
struct SFaultCase
{
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    EOp op;
    // Appended to the "--state" argument of the faulty simulator only. The simulators used before
    // and after it run without them.
    std::vector<std::string> simArgs;
    std::vector<std::string> boxes; // in the order shown
    ESequenceResult result;
    std::string lastAction; // empty: not checked
    // Counted by a second, faultless simulator on the same state file. The rows use 6 when the
    // preloaded project must survive, 0 when the clear had already gone through, and -1 where the
    // count is left open.
    int devicePrograms;     // programs the device holds afterwards; -1: not checked
    // Looked at only for firmware rows that expect a failure.
    bool bootAfter = false; // the device is left in its boot loader
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of a dump of its bytes.
void PrintTo(const SFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// These two strings must stay above kCases: objects in one source file are initialised in the
// order they are defined, and the table copies them. This one is the partial-read text for 0 of
// the 6 preloaded programs.
const std::string kOnlyNone = StrFormat(DeviceText::ReadPartial, 0, 6);
const std::string kSendProgram1 = StrFormat(DeviceText::SendProgramError, 1);

// Faults name the command they hit: "error:18:9" makes command 18 answer with status 9, so the
// first box is S(9). "drop:18" loses every reply and ends in the time-out status 2, while
// "drop:11:1" loses one and the retry succeeds. The transfer rows show the order of its steps: a
// failure at detection or at the clear leaves 6 programs, and one at the load start leaves 0,
// because the memory has been cleared by then. Read rows expect several boxes, as each layer that
// fails adds its own.
const SFaultCase kCases[] = {
    {"InfoRefused", EOp::Info, {"--fault", "error:18:9"}, {S(9)}, ESequenceResult::Failed, "", 6},
    {"InfoDamaged", EOp::Info, {"--fault", "badcrc:18"}, {S(1)}, ESequenceResult::Failed, "", -1},
    {"InfoEchoed", EOp::Info, {"--fault", "echo:18"}, {S(18)}, ESequenceResult::Failed, "", -1},
    {"InfoLost", EOp::Info, {"--fault", "drop:18"}, {S(2)}, ESequenceResult::Failed, "", -1},
    {"InfoNotDraxo", EOp::Info, {"--type", "q"}, {DeviceText::NotAnEncoder},
     ESequenceResult::Failed, "", -1},
    {"InfoSlowSplitNoisyLine", EOp::Info,
     {"--fault", "split:any", "--fault", "garbage:any", "--fault", "delay:60"}, {},
     ESequenceResult::Succeeded, "", -1},

    {"ClearRefused", EOp::Clear, {"--fault", "error:11:21"}, {S(21)}, ESequenceResult::Failed, "",
     6},
    {"ClearNotDraxo", EOp::Clear, {"--type", "q"}, {DeviceText::NotAnEncoder},
     ESequenceResult::Failed, "", 6},
    {"ClearLostThenRetried", EOp::Clear, {"--fault", "drop:11:1"}, {DeviceText::MemoryCleared},
     ESequenceResult::Succeeded, "", 0},

    {"TransferDetectionRefused", EOp::Transfer, {"--fault", "error:18:9"}, {S(9)},
     ESequenceResult::Failed, DeviceText::DetectingDeviceType, 6},
    {"TransferNotDraxo", EOp::Transfer, {"--type", "q"}, {DeviceText::TransferNotDraxoBox},
     ESequenceResult::Failed, DeviceText::NotDraxoAction, 6},
    {"TransferClearRefused", EOp::Transfer, {"--fault", "error:11:21"}, {S(21)},
     ESequenceResult::Failed, DeviceText::ClearErrorAction, 6},
    {"TransferLoadStartRefused", EOp::Transfer, {"--fault", "error:32:4:1"}, {S(4)},
     ESequenceResult::Failed, DeviceText::LoadErrorAction, 0},
    {"TransferSysAttrRefused", EOp::Transfer, {"--fault", "error:33:6"}, {S(6)},
     ESequenceResult::Failed, DeviceText::SysAttrSendErrorAction, -1},
    {"TransferProgramRefused", EOp::Transfer, {"--fault", "error:35:6"}, {S(6)},
     ESequenceResult::Failed, kSendProgram1, -1},
    {"TransferProgramLost", EOp::Transfer, {"--fault", "drop:35"}, {S(2)},
     ESequenceResult::Failed, kSendProgram1, -1},

    {"ReadInfoRefused", EOp::Read, {"--fault", "error:18:9"}, {S(9), S(9), DeviceText::InfoErrorBox},
     ESequenceResult::Failed, DeviceText::InfoErrorAction, 6},
    {"ReadNotDraxo", EOp::Read, {"--type", "q"}, {DeviceText::ReadNotDraxoBox},
     ESequenceResult::Failed, DeviceText::NotDraxoAction, 6},
    {"ReadSysAttrRefused", EOp::Read, {"--fault", "error:34:5"},
     {S(5), DeviceText::ReadSysAttrFailed, DeviceText::ReadSysAttrErrorBox},
     ESequenceResult::Failed, DeviceText::ReadSysAttrErrorAction, 6},
    {"ReadWrongSequence", EOp::Read, {"--fault", "badseq:36"},
     {DeviceText::ReadProgramBadSequence, DeviceText::ReadProgramsErrorBox, kOnlyNone},
     ESequenceResult::Failed, DeviceText::ReadProgramsErrorAction, 6},
    {"ReadProgramRefused", EOp::Read, {"--fault", "error:36:7"},
     {S(7), DeviceText::ReadProgramFailed, DeviceText::ReadProgramsErrorBox, kOnlyNone},
     ESequenceResult::Failed, DeviceText::ReadProgramsErrorAction, 6},
    {"ReadProgramLost", EOp::Read, {"--fault", "drop:36"},
     {S(2), DeviceText::ReadProgramFailed, DeviceText::ReadProgramsErrorBox, kOnlyNone},
     ESequenceResult::Failed, DeviceText::ReadProgramsErrorAction, 6},

    {"AutoZeroDuringMotion", EOp::AutoZero, {"--io-rpm", "5"}, {S(20), DeviceText::AutoZeroFailed},
     ESequenceResult::Failed, "", -1},
    {"AutoZeroNotDraxo", EOp::AutoZero, {"--type", "q"}, {DeviceText::NotAnEncoder},
     ESequenceResult::Failed, "", -1},

    {"IORefused", EOp::IO, {"--fault", "error:64:8"}, {S(8), DeviceText::ReadIOFailed},
     ESequenceResult::Failed, "", -1},
    {"IONotDraxo", EOp::IO, {"--type", "q"}, {DeviceText::NotAnEncoder}, ESequenceResult::Failed,
     "", -1},

    {"FirmwareInfoRefused", EOp::Firmware, {"--fault", "error:18:9"},
     {S(9), DeviceText::FirmwareInfoFailed}, ESequenceResult::Failed, "", -1},
    {"FirmwareNotDraxo", EOp::Firmware, {"--type", "q"}, {DeviceText::NotAnEncoder},
     ESequenceResult::Failed, "", -1},
    {"FirmwareBootRefused", EOp::Firmware, {"--fault", "error:62:21"},
     {S(21), DeviceText::FirmwareBootBox}, ESequenceResult::Failed, DeviceText::FirmwareBootError,
     -1},
    // A refused block ends the upload; no exec command follows, so the boot loader stays.
    {"FirmwareBlockRefused", EOp::Firmware, {"--fault", "error:0xBD:10"},
     {S(COMM_FILE_OPEN_FAILED), DeviceText::FirmwareDataBox, DeviceText::FirmwareInBootLoader},
     ESequenceResult::Failed,
     DeviceText::FirmwareDataError, -1, true},
    {"FirmwareExecRefused", EOp::Firmware, {"--fault", "error:63:21"},
     {S(21), DeviceText::FirmwareExecBox, DeviceText::FirmwareInBootLoader},
     ESequenceResult::Failed, DeviceText::FirmwareExecError,
     -1, true},
};

// Writes a small file that SelectFile has to accept, so that the firmware rows get as far as the
// device.
void WriteFirmware(const std::string& path)
{
    // Two records from the base address; data bytes 8 and 9 name revision B.4.
    std::ofstream out(path);
    // The second record starts at 0x20010, 16 bytes after the first one at 0x20000, so the
    // addresses follow on without overlap. The S8 line ends the file.
    out << "S214020000000102030405060708420410111213141516AA\n"
           "S214020010202122232425262728292A2B2C2D2E2F30AB\n"
           "S804000000FB\n";
}

// DeviceFixture is not itself a GoogleTest class, so SetUp and TearDown have to forward to it.
// Each row gets a new fixture object and with it its own directory, message list and link.
class FaultTable : public ::testing::TestWithParam<SFaultCase>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // Every simulator in a test is given this same file. It carries the device's memory from the
    // preload through the faulty run to the check at the end.
    std::string State() const { return m_dir.File("device.state"); }

    // A device that holds the six-program project before the fault.
    void Preload()
    {
        // Scoped to this method, so that it is gone before the test starts the faulty simulator on
        // the same state file.
        CSimProcess sim({"--state", State()});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Pty);
        BuildProject();
        CTransferSequence transfer(*link);
        ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded);
        // Shown() must later hold nothing but the boxes of the command under test.
        messages.Clear();
    }

    // Builds the sequence for the command on the shared link, attaches the recorder before
    // starting it and returns its result. The sequence is destroyed on return, which lets the
    // caller check that the link is free again.
    ESequenceResult Run(EOp op, CRecorder& seen)
    {
        switch (op)
        {
        case EOp::Info:
        {
            CInformationSequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::Clear:
        {
            CClearMemorySequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::Transfer:
        {
            CTransferSequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::Read:
        {
            CReadSequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::AutoZero:
        {
            CAutoZeroSequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::IO:
        {
            CIOStatusSequence seq(*link);
            seq.SetObserver(&seen);
            return seq.Run();
        }
        case EOp::Firmware:
        {
            // The check runs without the recorder, so a row that fails here has no actions to
            // compare and leaves lastAction empty. Its failure ends the command before a file is
            // written or an upload is built.
            CFirmwareCheckSequence check(*link);
            if (const ESequenceResult r = check.Run(); r != ESequenceResult::Succeeded)
                return r;
            WriteFirmware(m_dir.File("fw.hex"));
            CFirmwareUploadSequence upload(*link);
            upload.SetObserver(&seen);
            // A file has to be selected first, since Run fails without a usable one.
            if (!upload.SelectFile(m_dir.File("fw.hex")))
                return ESequenceResult::Failed;
            return upload.Run();
        }
        }
        // Reached only by a value outside the enumerators, as each case returns by itself.
        return ESequenceResult::Failed;
    }

    CTempDir m_dir;
};
} // namespace

// Runs in three stages on one state file: a faultless preload, the command against the faulty
// simulator, and a look at the device through a faultless one.
TEST_P(FaultTable, ShowsTheMessagesInOrderAndLeavesTheDeviceAsExpected)
{
    const SFaultCase& c = GetParam();
    Preload();
    // Taken after the preload, which built the project, and before the command that must leave it
    // alone.
    const std::vector<std::uint8_t> project = ProjectBytes();
    {
        std::vector<std::string> args{"--state", State()};
        args.insert(args.end(), c.simArgs.begin(), c.simArgs.end());
        CSimProcess sim(args);
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Pty);
        CRecorder seen;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(c.op, seen), c.result);
        // Lost replies cost retries and time-outs, and this bounds their sum. The steady clock is
        // unaffected by changes to the system time.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(Shown(), c.boxes);
        if (!c.lastAction.empty())
        {
            // Calling back() on an empty vector is undefined, so the test has to stop here if
            // nothing was recorded.
            ASSERT_FALSE(seen.actions.empty());
            EXPECT_EQ(seen.actions.back(), c.lastAction);
        }
        EXPECT_FALSE(seen.bWrongThread);
        // Every read row fails, and even one refused at detection must leave the open project
        // without programs. A row with a successful read would need another expectation here.
        if (c.op != EOp::Read)
            EXPECT_EQ(ProjectBytes(), project) << "only a read changes the project";
        else
            EXPECT_EQ(theApp.m_programs.GetCount(), 0);
        // The link is free again for the next command.
        EXPECT_FALSE(link->IsHeldByOther(nullptr));
    }
    // If the read below fails, its message then prints only the boxes of that read.
    messages.Clear();
    CSimProcess clean({"--state", State()});
    ASSERT_TRUE(clean.IsRunning()) << clean.Error();
    Connect(clean, EMedium::Pty);
    if (c.devicePrograms >= 0)
    {
        // This replaces theApp's project, which is fine only because the comparison with the
        // earlier bytes is already done.
        CReadSequence read(*link);
        ASSERT_EQ(read.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
        EXPECT_EQ(theApp.m_programs.GetCount(), c.devicePrograms);
    }
    // A failed upgrade must leave the device answering: from its exec program, or from the boot
    // loader once the boot command was accepted, as in the rows with bootAfter set.
    if (c.op == EOp::Firmware && c.result == ESequenceResult::Failed)
    {
        CInformationSequence info(*link);
        ASSERT_EQ(info.Run(), ESequenceResult::Succeeded);
        EXPECT_EQ(info.GetInfo().IsRunningFromExec(), !c.bootAfter);
    }
}

// The row's name serves as the test name suffix, so one fault can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });
