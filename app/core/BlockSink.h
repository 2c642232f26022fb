#pragma once
// Where CProgram::SendImage hands its program-write blocks (the panel link on a real device).

#include <cstddef>
#include <cstdint>

class IBlockSink
{
public:
    virtual ~IBlockSink() = default;
    // Sends one block (sequence, flags, setpoint count, payload); true when it was accepted.
    virtual bool WriteProgramBlock(const uint8_t* block, size_t length) = 0;
};
