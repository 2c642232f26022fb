#pragma once
// One user program: number, name, scale factor, speed compensation, dwell types, setpoints.

#include "BlockSink.h"
#include "ByteBuffer.h"
#include "DwellType.h"
#include "Limits.h"
#include "SetPointList.h"

#include <cstdint>
#include <string>

class CProgramList;
class CProject;
class CSystemAttributes;

class CProgram
{
public:
    // All fields at their defaults; the scale factor is the system's (theApp.m_sysAttr).
    CProgram();
    virtual ~CProgram() = default;
    // Copies every field and the whole setpoint list, never the transfer state or the owner.
    CProgram(const CProgram& other);
    CProgram& operator=(const CProgram& other);
    // Every field a file or a device image can carry, the setpoints included; the transfer state
    // and the owner are not part of a program's value.
    bool operator==(const CProgram& other) const;

    // Back to the defaults; the setpoint list stays as it was.
    void Reset();

    // Accessors. Indexes outside the arrays read as 0 (channel index 0 .. 31, output 0 .. 15).
    uint32_t GetNumber() const { return m_nNumber; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetDescription() const { return m_strDescription; }
    uint32_t GetScaleFactor() const { return m_nScaleFactor; }
    bool GetSpeedComp(int output) const;
    int GetSpeedCompOn(int output) const;
    int GetSpeedCompOff(int output) const;
    uint32_t GetDwellType(int channelIndex) const;
    uint32_t GetChannelDwellType(uint32_t channel) const; // channel 1 .. 32, else 0
    std::string GetNumberText() const;
    std::string GetScaleFactorText() const;
    int GetSpeedCompCount() const; // outputs with compensation enabled
    const CSetPointList& GetSetPoints() const { return m_setPoints; }
    CSetPointList& GetSetPoints() { return m_setPoints; }

    // Validating setters (refusal text in theApp.m_strLastError).
    bool SetNumber(uint32_t value);
    bool SetNumber(const std::string& text);
    // Empty and over-long names are refused; a name of even length gets one space appended.
    bool SetName(const std::string& text);
    // Stores the name exactly as given (decoders and "as stored" loaders); no rule applies.
    void SetStoredName(const std::string& text);
    void SetDescription(const std::string& text)
    {
        m_strDescription = text;
        Changed();
    }
    void SetSpeedComp(bool enabled, int output);
    bool SetSpeedCompOn(int value, int output);
    bool SetSpeedCompOn(const std::string& text, int output);
    bool SetSpeedCompOff(int value, int output);
    bool SetSpeedCompOff(const std::string& text, int output);
    // type 0 .. 3 for channel index 0 .. 31; refuses a second setpoint on a one-setpoint type and
    // off values that would not fit the scale factor on type 1.
    bool SetDwellType(uint32_t type, int channelIndex);
    bool IsScaleFactorValid(uint32_t value) const;
    bool SetScaleFactor(uint32_t value);
    bool SetScaleFactor(const std::string& text);

    // The program-level rules (one per channel, ModZ, scale factor), then sorted insertion. When
    // the list itself refuses, shows the reason in a message box.
    bool AddSetPoint(const CSetPoint& setPoint);
    // The same rules for a program of `project`: its ModZ channels and its size limit (the
    // program's own scale factor either way). The form above is this one with the open project.
    bool AddSetPoint(const CSetPoint& setPoint, const CProject& project);
    bool SetPointExists(const CSetPoint& setPoint) const { return m_setPoints.Exists(setPoint); }

    // Sizes of the device image.
    uint32_t GetHeaderSize() const; // 9 + name length (to a 0 byte) + 4 x compensated outputs
    uint32_t GetImageSize() const;  // header size + 10 + setpoints x 6 (or x 10)
    // With the setpoint width of `attr` instead of the open project's.
    uint32_t GetImageSize(const CSystemAttributes& attr) const;

    // Device image (checksum included). Refuses (false, reason in m_strLastError) a name longer
    // than 31 characters and setpoints on channels outside 1 .. 32.
    bool CanBuildImage() const;
    bool EncodeImage(ByteString& image) const;
    // CRC-16/XMODEM of the image without its checksum.
    uint16_t ComputeChecksum() const;
    // Sends the image as program-write blocks; true when every block was accepted.
    bool SendImage(IBlockSink& sink);
    // The same three in the setpoint width of `attr` (the forms above use the open project's).
    bool EncodeImage(ByteString& image, const CSystemAttributes& attr) const;
    uint16_t ComputeChecksum(const CSystemAttributes& attr) const;
    bool SendImage(IBlockSink& sink, const CSystemAttributes& attr);
    // Fills the program from a complete device image; setpoints go through AddSetPoint, and one
    // it refuses is left out. False when the bytes end before the image does (what was read so
    // far stays).
    bool DecodeImage(const uint8_t* data, size_t size);
    bool DecodeImage(const ByteString& image) { return DecodeImage(image.data(), image.size()); }
    // For a program of `project`: its setpoint width, and its rules for each setpoint.
    bool DecodeImage(const uint8_t* data, size_t size, const CProject& project);

    // Project file record.
    ByteString EncodeFile() const;
    bool DecodeFile(CByteReader& in);

    // Transfer state of SendImage.
    uint8_t GetPacketSeq() const { return m_nPacketSeq; }

    // The program list that stores this program (set by that list); told of every change of the
    // number, name, scale factor, dwell types, compensation flags or setpoints. Code that writes
    // those fields directly must call Changed() afterwards.
    void AttachToList(CProgramList* owner);
    void Changed();

private:
    // The image head: length, 0, header size + 1, number, scale factor, name, mask, words, count.
    void EncodeHead(CByteWriter& out, const CSystemAttributes& attr) const;
    void EncodeEntry(CByteWriter& out, const CSetPoint& setPoint, bool wide) const;
    bool SendBlock(IBlockSink& sink, CByteWriter& buffer, uint8_t& count);
    // The compensation flags as the 16-bit mask, and one output's on/off words, in the form that
    // the device image and the project file share.
    uint16_t SpeedCompMask() const;
    void PutSpeedCompWords(CByteWriter& out, uint32_t output) const;
    bool ReadSpeedCompWords(CByteReader& in, uint32_t output);

    uint32_t m_nNumber = 0;
    std::string m_strName;
    std::string m_strDescription;
    uint32_t m_nScaleFactor = 360;
    uint8_t m_bSpeedComp[MAX_SPEEDCOMP_OUTPUTS] = {};
    int32_t m_nSpeedCompOn[MAX_SPEEDCOMP_OUTPUTS] = {};
    int32_t m_nSpeedCompOff[MAX_SPEEDCOMP_OUTPUTS] = {};
    uint32_t m_nDwellType[MAX_CHANNELS] = {};
    uint8_t m_nPacketSeq = 0;
    uint8_t m_bFirstPacket = 1;
    uint8_t m_bLastPacket = 0;
    CSetPointList m_setPoints;
    CProgramList* m_pOwnerList = nullptr;
};

// True when `size` bytes hold a whole program image (by its length field) whose checksum matches.
// Decoding does not look at the checksum; a reader of device images asks this first.
bool IsProgramImageIntact(const uint8_t* data, size_t size);

// Sign-magnitude 16-bit form of a speed-compensation value, and back.
uint16_t EncodeSpeedComp(int value);
int DecodeSpeedComp(uint16_t word);
