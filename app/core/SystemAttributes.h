#pragma once
// Device-wide settings and their 108-byte image (the same bytes in the project file and device).

#include "ByteBuffer.h"
#include "Limits.h"

#include <cstdint>
#include <string>

class CProgramList;

class CSystemAttributes
{
public:
    CSystemAttributes();
    virtual ~CSystemAttributes() = default;
    CSystemAttributes(const CSystemAttributes&) = default;
    CSystemAttributes& operator=(const CSystemAttributes&) = default;
    // Every field, the reserved ones and the program count included.
    bool operator==(const CSystemAttributes&) const = default;

    // Defaults; the reserved ignore-ModZ elements 3 .. 7 and the program count are kept.
    void Reset();

    // Accessors. Indexes outside the arrays read as 0.
    uint32_t GetIgnoreModZ(int index) const;
    uint32_t GetMachineOffset() const { return m_nMachineOffset; }
    uint32_t GetDirection() const { return m_nDirection; }
    uint32_t GetWideValues() const { return m_bWideValues; }
    bool IsWide() const { return m_bWideValues != 0; }
    uint32_t GetReserved1() const { return m_nReserved1; }
    uint32_t GetReserved2() const { return m_nReserved2; }
    uint32_t GetProgramCount() const { return m_dwProgramCount; }
    const std::string& GetPassword() const { return m_strPassword; }
    bool GetFastDebounce(int index) const;
    uint32_t GetSpeedCompUpdateTime() const { return m_nSpeedCompUpdateTime; }
    uint32_t GetModZInput(int channelIndex) const;
    uint32_t GetMinimumRPM() const { return m_nMinimumRPM; }
    uint32_t GetReserved4() const { return m_nReserved4; }
    uint8_t GetReserved5() const { return m_byReserved5; }
    uint8_t GetReserved6() const { return m_byReserved6; }
    uint32_t GetScaleFactor() const { return m_nScaleFactor; }
    // Setpoint entry size in a program image: 6, or 10 with wide values.
    uint32_t GetSetPointEntrySize() const;

    // Validating setters (Part of the property sheet); each also takes the value as text.
    bool SetIgnoreModZ(uint32_t value, int index); // index 0 .. 2
    bool SetIgnoreModZ(const std::string& text, int index);
    bool SetMachineOffset(uint32_t value);
    bool SetMachineOffset(const std::string& text);
    bool SetScaleFactor(uint32_t value);
    // Checked against `programs` (the list of the project these attributes belong to) instead
    // of the open project's.
    bool SetScaleFactor(uint32_t value, const CProgramList& programs);
    bool SetScaleFactor(const std::string& text);
    void SetDirection(uint32_t value) { m_nDirection = value; }
    void SetDirection(const std::string& text);
    bool SetPassword(const std::string& text);
    bool SetFastDebounce(bool flag, int index);
    bool SetSpeedCompUpdateTime(uint32_t value);
    bool SetSpeedCompUpdateTime(const std::string& text);
    bool SetMinimumRPM(uint32_t value);
    bool SetMinimumRPM(const std::string& text);
    // Refusals for a value above 0 are shown in a message box (and left in m_strLastError).
    bool SetModZInput(uint32_t value, int channelIndex);
    bool SetModZInput(uint32_t value, int channelIndex, const CProgramList& programs);
    bool SetModZInput(const std::string& text, int channelIndex);
    void SetProgramCount(uint32_t count) { m_dwProgramCount = count; }
    bool HasModZInput(uint32_t channel) const;

    // Fields that only a file or device image sets; loaders take them as read.
    void SetWideValues(uint32_t value) { m_bWideValues = value; }
    void SetReserved1(uint32_t value) { m_nReserved1 = value; }
    void SetReserved2(uint32_t value) { m_nReserved2 = value; }
    void SetReservedIgnoreModZ(uint32_t value, int index); // index 3 .. 7

    // The 108-byte image.
    ByteString EncodeImage() const;
    void EncodeImage(CByteWriter& out) const;
    // Resets, then takes the fields from an image that starts with its 4-byte length. Fields that
    // lie beyond `size` keep their defaults; false when the bytes are fewer than 108.
    bool DecodeImage(const uint8_t* data, size_t size);
    bool DecodeImage(const ByteString& image) { return DecodeImage(image.data(), image.size()); }

    // Project file section 2.
    uint32_t WriteFile(CByteWriter& out) const;
    bool ReadFile(CByteReader& in);

private:
    uint32_t m_nIgnoreModZ[8] = {};
    uint32_t m_nMachineOffset = 0;
    uint32_t m_nDirection = 1;
    uint32_t m_bWideValues = 0;
    uint32_t m_nReserved1 = 0;
    uint32_t m_nReserved2 = 0;
    uint32_t m_dwProgramCount = 0;
    std::string m_strPassword;
    uint8_t m_bFastDebounce[MAX_DEBOUNCE_INPUTS] = {};
    uint32_t m_nSpeedCompUpdateTime = 0;
    uint8_t m_nModZInput[MAX_CHANNELS] = {};
    uint32_t m_nMinimumRPM = 3;
    uint32_t m_nReserved4 = 500;
    uint8_t m_byReserved5 = 4;
    uint8_t m_byReserved6 = 11;
    uint32_t m_nScaleFactor = 360;
};

// Fixed value at offset 90 of the image.
constexpr uint32_t SYSATTR_IMAGE_MAGIC = 4191901;
