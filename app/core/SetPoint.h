#pragma once
// One switching point of one output channel.

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

class CSetPoint
{
public:
    CSetPoint() = default;
    // Unchecked values, as a decoder or importer takes them before the program's rules apply.
    CSetPoint(uint32_t channel, uint32_t on, uint32_t off)
        : m_nChannel(channel), m_nOn(on), m_nOff(off)
    {
    }
    virtual ~CSetPoint() = default;
    CSetPoint(const CSetPoint&) = default;
    CSetPoint& operator=(const CSetPoint&) = default;

    bool operator==(const CSetPoint& other) const
    {
        return m_nChannel == other.m_nChannel && m_nOn == other.m_nOn && m_nOff == other.m_nOff;
    }

    uint32_t GetChannel() const { return m_nChannel; }
    uint32_t GetOn() const { return m_nOn; }
    uint32_t GetOff() const { return m_nOff; }
    std::string GetChannelText() const;
    std::string GetOnText() const;
    std::string GetOffText() const;

    // Validating setters; on refusal the field keeps its value and theApp.m_strLastError holds the
    // range text. Angle ranges use theApp.GetSelectedProgramScaleFactor().
    bool SetChannel(uint32_t value);
    bool SetChannel(const std::string& text);
    bool SetOn(uint32_t dwellType, uint32_t value);
    bool SetOn(uint32_t dwellType, const std::string& text);
    bool SetOff(uint32_t dwellType, uint32_t value);
    bool SetOff(uint32_t dwellType, const std::string& text);
    // The same against the scale factor of the program the setpoint belongs to.
    bool SetOn(uint32_t dwellType, uint32_t value, uint32_t scaleFactor);
    bool SetOff(uint32_t dwellType, uint32_t value, uint32_t scaleFactor);

    // The 5-byte (narrow) or 9-byte (wide) setpoint record of the project file and device image.
    void EncodeFile(CByteWriter& out, bool wide) const;
    bool Decode(CByteReader& in, bool wide);
    static uint32_t RecordSize(bool wide);

private:
    uint32_t m_nChannel = 1;
    uint32_t m_nOn = 0;
    uint32_t m_nOff = 1;
};
