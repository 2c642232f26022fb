#pragma once
// The device information record: the first 18 data bytes of the reply to the information request.

#include <cstddef>
#include <cstdint>
#include <string>

struct DeviceInfo
{
    static constexpr std::size_t SIZE = 18;
    static constexpr char TYPE_DRAXO = 'p';
    static constexpr char TYPE_MASTER = 'S';

    std::uint8_t m_byData[SIZE] = {};

    // False (record untouched) when fewer than SIZE bytes arrived; extra bytes are ignored.
    bool Decode(const std::uint8_t* data, std::size_t length);

    char GetType() const { return static_cast<char>(m_byData[0]); }
    bool IsDraxo() const { return GetType() == TYPE_DRAXO; }
    bool IsMaster() const { return GetType() == TYPE_MASTER; }
    char GetBootRevisionLetter() const { return static_cast<char>(m_byData[1]); }
    int GetBootRevisionNumber() const { return m_byData[2]; }
    char GetExecRevisionLetter() const { return static_cast<char>(m_byData[3]); }
    int GetExecRevisionNumber() const { return m_byData[4]; }
    // Both sizes are stored least significant byte first.
    std::uint32_t GetExecMemoryKb() const;
    std::uint32_t GetUserMemoryKb() const;
    // Bytes 13 to 15 carry nothing the program uses; they are kept as they came.
    bool IsRunningFromExec() const { return m_byData[16] != 0; }
    int GetHardwareRevision() const { return m_byData[17]; }

    // "%c.%d" of letter and number, as the information and firmware windows show them.
    std::string GetBootRevisionText() const;
    std::string GetExecRevisionText() const;
};

// "%c.%d"
std::string RevisionText(char letter, int number);
