#pragma once

#include "Faults.h"
#include "Frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace draxosim
{

// What the device reports about itself in its information record.
struct SDeviceInfo
{
    std::uint8_t byType = 'p';
    std::uint8_t byBootLetter = 'A';
    std::uint8_t byBootNumber = 1;
    std::uint8_t byExecLetter = 'A';
    std::uint8_t byExecNumber = 1;
    std::uint32_t dwExecMemoryKb = 512;
    std::uint32_t dwUserMemoryKb = 128;
    std::uint8_t byRunningFrom = 1; // 0 boot loader, 1 firmware
    std::uint8_t byHardware = 1;
};

// The live status the device reports, and how it moves between reads.
struct SIoStatus
{
    std::uint8_t byMode = 0;
    std::uint16_t wRpm = 0;
    std::int32_t nPosition = 0;
    std::uint8_t byInputs = 0;
    std::uint32_t dwOutputs = 0;
    std::int32_t nZeroOffset = 0;
    std::int32_t nStep = 0; // added to the position after every status read
};

struct SOptions
{
    std::vector<std::string> tcp;
    std::vector<std::string> pty;
    std::uint16_t wAddress = 0x1001;
    bool bAddressGiven = false;
    bool bMaster = false;
    // Several masters on one line, each with its own DRAXO behind it; empty for one unit.
    std::vector<std::uint16_t> stations;
    EChecksum eChecksum = EChecksum::Crc16;
    std::string strStateFile;
    std::string strLogFile;
    std::string strFirmwareOut;
    std::uint32_t dwBaud = 0;
    CFaults faults;
    SDeviceInfo info;
    SIoStatus io;
    // Values a state file also keeps; given on the command line they win over the file.
    bool bRunningFromGiven = false;
    bool bExecRevisionGiven = false;
    bool bZeroOffsetGiven = false;
    bool bExitWithStdin = false;
    bool bHelp = false;
    bool bVersion = false;
};

// False with a reason in error on a bad command line.
bool ParseOptions(int argc, char** argv, SOptions& options, std::string& error);

} // namespace draxosim
