/*
 * Keeps one program's fields within the device's limits and converts the program to and from the
 * device's byte image. Setters check first and store afterwards, so a refused value leaves the
 * program as it was; many then call Changed to tell the owning list. EncodeHead and EncodeEntry
 * produce the bytes for the checksum, the whole image and the blocks alike, so these agree.
 * Overloads without attributes or a project take them from theApp. DecodeImage reads the same
 * layout and adds the setpoints through AddSetPoint, which needs the scale factor and dwell types
 * set beforehand.
 */
#include "Program.h"

#include "AppStrings.h"
#include "Crc16.h"
#include "MessageService.h"
#include "ProgramList.h"
#include "Project.h"
#include "RangeCheck.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace
{
// Outputs are counted from 0, so 0 to 15 pass.
bool ValidOutput(int output)
{
    return output >= 0 && output < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS);
}

// The index form of a channel, 0 to 31; ValidChannel takes the number form, 1 to 32. Mixing them
// up shifts a lookup by one channel.
bool ValidChannelIndex(int channelIndex)
{
    return channelIndex >= 0 && channelIndex < static_cast<int>(MAX_CHANNELS);
}

bool ValidChannel(uint32_t channel)
{
    return channel >= 1 && channel <= MAX_CHANNELS;
}

// The device reads the name up to its first 0 byte, so a name holding one is sent (and counted)
// only that far; otherwise the fields after it would be read out of place.
size_t ImageNameLength(const std::string& name)
{
    return std::min(name.find('\0'), name.size());
}

// Largest block payload before the checksum: the device's rule is "length + entry + 8 <= 225".
constexpr size_t BLOCK_FILL_LIMIT = 225;
// Entries may fill a payload up to 225 - 8 = 217 bytes; the 2-byte checksum then brings it to at
// most 219, which is PROGRAM_BLOCK_MAX_PAYLOAD.
constexpr size_t BLOCK_FILL_RESERVE = 8;
} // namespace

// Writes sign and magnitude, not two's complement: 5 becomes 0x0005 and -5 becomes 0x8005.
uint16_t EncodeSpeedComp(int value)
{
    if (value >= 0)
    {
        return static_cast<uint16_t>(value);
    }
    return static_cast<uint16_t>(0x8000 - static_cast<long>(value));
}

// Reverses EncodeSpeedComp: 0x8005 gives 0x8000 - 0x8005 = -5.
int DecodeSpeedComp(uint16_t word)
{
    if (word <= 0x8000)
    {
        return word;
    }
    return 0x8000 - static_cast<int>(word);
}

// Checks an image by its own length field and the checksum in its last two bytes. The length
// counts the whole image including itself; bytes after it are ignored, so a larger buffer may be
// passed.
bool IsProgramImageIntact(const uint8_t* data, size_t size)
{
    CByteReader in(data, size);
    uint32_t length = 0;
    // The smallest image: an empty name, no compensation, no setpoints.
    if (!in.ReadU32(length) || length < 19 || length > size)
    {
        return false;
    }
    // The length test above has to come first, as it keeps both indexes inside the data.
    const uint16_t stored = static_cast<uint16_t>((data[length - 2] << 8) | data[length - 1]);
    return Crc16(data, length - 2) == stored;
}

// Reset reads the scale factor from theApp, so theApp.m_sysAttr has to be usable before a program
// is default-constructed.
CProgram::CProgram()
{
    Reset();
}

// Copies the program's data but not the owner list or the block-sending state of the source.
CProgram::CProgram(const CProgram& other)
    : m_nNumber(other.m_nNumber), m_strName(other.m_strName),
      m_strDescription(other.m_strDescription), m_nScaleFactor(other.m_nScaleFactor),
      m_setPoints(other.m_setPoints)
{
    std::copy(std::begin(other.m_bSpeedComp), std::end(other.m_bSpeedComp), m_bSpeedComp);
    std::copy(std::begin(other.m_nSpeedCompOn), std::end(other.m_nSpeedCompOn), m_nSpeedCompOn);
    std::copy(std::begin(other.m_nSpeedCompOff), std::end(other.m_nSpeedCompOff), m_nSpeedCompOff);
    std::copy(std::begin(other.m_nDwellType), std::end(other.m_nDwellType), m_nDwellType);
}

// This object stays with its own list and tells it of the new contents; assigning a program to
// itself does nothing.
CProgram& CProgram::operator=(const CProgram& other)
{
    if (this != &other)
    {
        m_nNumber = other.m_nNumber;
        m_strName = other.m_strName;
        m_strDescription = other.m_strDescription;
        m_nScaleFactor = other.m_nScaleFactor;
        std::copy(std::begin(other.m_bSpeedComp), std::end(other.m_bSpeedComp), m_bSpeedComp);
        std::copy(std::begin(other.m_nSpeedCompOn), std::end(other.m_nSpeedCompOn), m_nSpeedCompOn);
        std::copy(std::begin(other.m_nSpeedCompOff), std::end(other.m_nSpeedCompOff),
                  m_nSpeedCompOff);
        std::copy(std::begin(other.m_nDwellType), std::end(other.m_nDwellType), m_nDwellType);
        m_setPoints = other.m_setPoints;
        Changed();
    }
    return *this;
}

// Compares the data alone: two equal programs may belong to different lists or be at different
// points of sending.
bool CProgram::operator==(const CProgram& other) const
{
    return m_nNumber == other.m_nNumber && m_strName == other.m_strName &&
           m_strDescription == other.m_strDescription && m_nScaleFactor == other.m_nScaleFactor &&
           std::equal(std::begin(m_bSpeedComp), std::end(m_bSpeedComp),
                      std::begin(other.m_bSpeedComp)) &&
           std::equal(std::begin(m_nSpeedCompOn), std::end(m_nSpeedCompOn),
                      std::begin(other.m_nSpeedCompOn)) &&
           std::equal(std::begin(m_nSpeedCompOff), std::end(m_nSpeedCompOff),
                      std::begin(other.m_nSpeedCompOff)) &&
           std::equal(std::begin(m_nDwellType), std::end(m_nDwellType),
                      std::begin(other.m_nDwellType)) &&
           m_setPoints == other.m_setPoints;
}

// The setpoint list receives both the owner and this program, so it has to be attached again if
// either changes.
void CProgram::AttachToList(CProgramList* owner)
{
    m_pOwnerList = owner;
    m_setPoints.AttachToList(owner, this);
}

// Does nothing for a program that is in no list.
void CProgram::Changed()
{
    if (m_pOwnerList != nullptr)
    {
        m_pOwnerList->OnProgramChanged(this);
    }
}

// Restores the defaults of all fields except the setpoints, which stay; DecodeImage therefore
// clears them itself. The number 0 marks no valid program, since SetNumber accepts 1 to 65535.
void CProgram::Reset()
{
    m_nNumber = 0;
    m_strName.clear();
    m_strDescription.clear();
    m_nScaleFactor = theApp.m_sysAttr.GetScaleFactor();
    std::fill(std::begin(m_bSpeedComp), std::end(m_bSpeedComp), 0);
    std::fill(std::begin(m_nSpeedCompOn), std::end(m_nSpeedCompOn), 0);
    std::fill(std::begin(m_nSpeedCompOff), std::end(m_nSpeedCompOff), 0);
    std::fill(std::begin(m_nDwellType), std::end(m_nDwellType), DwellAngleOnAngleOff);
    m_nPacketSeq = 0;
    m_bFirstPacket = 1;
    m_bLastPacket = 0;
    Changed();
}

bool CProgram::GetSpeedComp(int output) const
{
    return ValidOutput(output) && m_bSpeedComp[output] != 0;
}

int CProgram::GetSpeedCompOn(int output) const
{
    return ValidOutput(output) ? m_nSpeedCompOn[output] : 0;
}

int CProgram::GetSpeedCompOff(int output) const
{
    return ValidOutput(output) ? m_nSpeedCompOff[output] : 0;
}

// Takes the index from 0. Outside the table it answers 0, which is DwellNotUsed.
uint32_t CProgram::GetDwellType(int channelIndex) const
{
    return ValidChannelIndex(channelIndex) ? m_nDwellType[channelIndex] : 0;
}

// Takes the channel number from 1, so channel 1 reads entry 0.
uint32_t CProgram::GetChannelDwellType(uint32_t channel) const
{
    return ValidChannel(channel) ? m_nDwellType[channel - 1] : 0;
}

std::string CProgram::GetNumberText() const
{
    return IntText(static_cast<int>(m_nNumber));
}

std::string CProgram::GetScaleFactorText() const
{
    return IntText(static_cast<int>(m_nScaleFactor));
}

int CProgram::GetSpeedCompCount() const
{
    // The project size sums this over every program on each addition, so count the 16 flags
    // eight at a time: fold each byte onto its lowest bit, then count those bits.
    static_assert(sizeof(m_bSpeedComp) == 2 * sizeof(uint64_t));
    int count = 0;
    for (int half = 0; half < 2; ++half)
    {
        uint64_t bytes = 0;
        // Copying avoids reading the flags through a pointer of another type; the byte order does
        // not matter for a count.
        std::memcpy(&bytes, m_bSpeedComp + half * 8, sizeof(bytes));
        // A flag of 0x80 grows to 0x88, 0xAA and 0xFF and so sets its lowest bit. The shifts add
        // up to 7, so bits of the next higher byte come down to bit 1 at most and cannot disturb
        // that lowest bit.
        bytes |= bytes >> 4;
        bytes |= bytes >> 2;
        bytes |= bytes >> 1;
        count += std::popcount(bytes & 0x0101010101010101ull);
    }
    return count;
}

// Does not look for another program with the same number.
bool CProgram::SetNumber(uint32_t value)
{
    if (!RangeCheck(static_cast<int>(value), 1, static_cast<int>(MAX_PROGRAM_NUMBER),
                    AppText::LabelProgramNumber))
    {
        return false;
    }
    m_nNumber = value;
    Changed();
    return true;
}

bool CProgram::SetNumber(const std::string& text)
{
    // A parsed -1 becomes 0xFFFFFFFF here and -1 again in the range check, which refuses it.
    return SetNumber(static_cast<uint32_t>(AtoiLike(text)));
}

// Refuses an empty text or one above 31 characters and keeps the old name in both cases.
bool CProgram::SetName(const std::string& text)
{
    if (text.empty())
    {
        theApp.m_strLastError = AppText::NameEmpty;
        return false;
    }
    if (text.size() > MAX_PROGRAM_NAME)
    {
        theApp.m_strLastError = StrFormat(AppText::NameTooLong, static_cast<int>(MAX_PROGRAM_NAME));
        return false;
    }
    m_strName = text;
    // Keeps the length odd, so that name and terminating 0 take an even number of bytes: "AB" is
    // stored as "AB ". The longest text this lengthens has 30 characters, so the result stays
    // within 31. Code comparing names has to expect the added space.
    if (m_strName.size() % 2 == 0)
    {
        m_strName += ' ';
    }
    Changed();
    return true;
}

// Takes the name without limit or padding, which is why CanBuildImage has to check its length
// later.
void CProgram::SetStoredName(const std::string& text)
{
    m_strName = text;
    Changed();
}

void CProgram::SetSpeedComp(bool enabled, int output)
{
    if (ValidOutput(output))
    {
        m_bSpeedComp[output] = enabled ? 1 : 0;
        // The flag changes the image size, 4 bytes per enabled output, so the list has to hear of
        // it.
        Changed();
    }
}

bool CProgram::SetSpeedCompOn(int value, int output)
{
    // An output outside 0 to 15 is ignored and still answered with true.
    if (!ValidOutput(output))
    {
        return true;
    }
    if (!RangeCheck(value, -MAX_SPEEDCOMP_VALUE, MAX_SPEEDCOMP_VALUE, AppText::LabelSpeedCompOn))
    {
        return false;
    }
    // Output i goes with channel i + 1, so output 0 looks at the dwell type of channel 1. A speed
    // switch accepts no on compensation but 0.
    if (m_nDwellType[output] == DwellSpeedSwitch && value != 0)
    {
        return false;
    }
    m_nSpeedCompOn[output] = value;
    return true;
}

bool CProgram::SetSpeedCompOn(const std::string& text, int output)
{
    return SetSpeedCompOn(AtoiLike(text), output);
}

bool CProgram::SetSpeedCompOff(int value, int output)
{
    if (!ValidOutput(output))
    {
        return true;
    }
    if (!RangeCheck(value, -MAX_SPEEDCOMP_VALUE, MAX_SPEEDCOMP_VALUE, AppText::LabelSpeedCompOff))
    {
        return false;
    }
    const uint32_t type = m_nDwellType[output];
    // With Angle On Time Off the off value is a time, so here that type accepts just 0 as well,
    // while SetSpeedCompOn lets it have a value.
    if ((type == DwellSpeedSwitch || type == DwellAngleOnTimeOff) && value != 0)
    {
        return false;
    }
    m_nSpeedCompOff[output] = value;
    return true;
}

bool CProgram::SetSpeedCompOff(const std::string& text, int output)
{
    return SetSpeedCompOff(AtoiLike(text), output);
}

// Changes the type of a whole channel, given by its index from 0. The setpoints already there are
// not converted, so the new type is refused if they do not suit it.
bool CProgram::SetDwellType(uint32_t type, int channelIndex)
{
    // Neither the index nor the type may reach past the tables.
    if (!ValidChannelIndex(channelIndex))
    {
        theApp.m_strLastError = StrFormat(AppText::RangeError, AppText::LabelChannel, 1,
                                          static_cast<int>(MAX_CHANNELS));
        return false;
    }
    if (!RangeCheck(static_cast<int>(type), 0, DWELL_TYPE_COUNT - 1, AppText::LabelDwellType))
    {
        return false;
    }
    const uint32_t channel = static_cast<uint32_t>(channelIndex) + 1;
    // These two types allow one setpoint per channel; a single existing one is no obstacle.
    if ((type == DwellAngleOnTimeOff || type == DwellSpeedSwitch) &&
        m_setPoints.HasMultipleOn(channel))
    {
        theApp.m_strLastError = AppText::DwellMultipleSetPoints;
        return false;
    }
    // An off value stored as a time or a speed would now be read as an angle, so it has to fit the
    // scale first.
    if (type == DwellAngleOnAngleOff && !m_setPoints.OffValuesFit(channel))
    {
        theApp.m_strLastError = AppText::DwellOffAboveScale;
        return false;
    }
    m_nDwellType[channelIndex] = type;
    // The setpoint list shows the type of each row.
    Changed();
    return true;
}

// Tests a new scale factor against the setpoints already present without storing it.
bool CProgram::IsScaleFactorValid(uint32_t value) const
{
    if (!RangeCheck(static_cast<int>(value), static_cast<int>(MIN_SCALE_FACTOR),
                    static_cast<int>(MAX_SCALE_FACTOR), AppText::LabelScaleFactor))
    {
        return false;
    }
    // For 360 the highest angle accepted here is 359. The range check above guarantees at least 1,
    // so the subtraction cannot wrap.
    const uint32_t maxAngle = value - 1;
    for (const CSetPoint& setPoint : m_setPoints.Items())
    {
        const uint32_t type = GetChannelDwellType(setPoint.GetChannel());
        if (type == DwellAngleOnAngleOff &&
            (setPoint.GetOn() > maxAngle || setPoint.GetOff() > maxAngle))
        {
            return false;
        }
        // The off value is a time here and is not compared with the scale. Setpoints of the
        // remaining types pass unchecked, as speeds are not angles.
        if (type == DwellAngleOnTimeOff && setPoint.GetOn() > maxAngle)
        {
            return false;
        }
    }
    return true;
}

bool CProgram::SetScaleFactor(uint32_t value)
{
    if (!IsScaleFactorValid(value))
    {
        return false;
    }
    m_nScaleFactor = value;
    Changed();
    return true;
}

bool CProgram::SetScaleFactor(const std::string& text)
{
    return SetScaleFactor(static_cast<uint32_t>(AtoiLike(text)));
}

bool CProgram::AddSetPoint(const CSetPoint& setPoint)
{
    return AddSetPoint(setPoint, theApp.m_project);
}

// Checks the setpoint against this program and the given project, then hands it to the setpoint
// list. The project is a parameter so that a setpoint can be judged by the attributes of a project
// other than theApp's.
bool CProgram::AddSetPoint(const CSetPoint& setPoint, const CProject& project)
{
    const uint32_t channel = setPoint.GetChannel();
    // A decoded or imported setpoint may name a channel that does not exist.
    if (!ValidChannel(channel))
    {
        return RangeCheck(static_cast<int>(channel), 1, static_cast<int>(MAX_CHANNELS),
                          AppText::LabelChannel);
    }
    const uint32_t type = m_nDwellType[channel - 1];
    if ((type == DwellAngleOnTimeOff || type == DwellSpeedSwitch) &&
        m_setPoints.HasSetPointOn(channel))
    {
        theApp.m_strLastError = std::string(AppText::AddOnePerChannelHead) + DwellTypeText(type) +
                                AppText::AddOnePerChannelTail;
        return false;
    }
    // A ModZ input limits the channel to one setpoint whatever its dwell type.
    if (project.m_sysAttr.HasModZInput(channel) && m_setPoints.HasSetPointOn(channel))
    {
        theApp.m_strLastError = AppText::AddModZOnePerChannel;
        return false;
    }
    // The type decides which values are angles: both, the on value alone, or neither.
    if ((type == DwellAngleOnAngleOff &&
         (setPoint.GetOn() > m_nScaleFactor || setPoint.GetOff() > m_nScaleFactor)) ||
        (type == DwellAngleOnTimeOff && setPoint.GetOn() > m_nScaleFactor))
    {
        theApp.m_strLastError = AppText::AddAboveScale;
        return false;
    }
    if (!m_setPoints.AddSetPoint(setPoint, false, project))
    {
        // Only a refusal by the setpoint list opens a box here; the checks above leave it to the
        // caller to show the error.
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

uint32_t CProgram::GetHeaderSize() const
{
    // The 9 bytes are the number (2), the scale factor (4), the 0 after the name (1) and the
    // compensation mask (2). An enabled output adds two 16-bit words.
    return 9 + static_cast<uint32_t>(ImageNameLength(m_strName)) +
           4 * static_cast<uint32_t>(GetSpeedCompCount());
}

uint32_t CProgram::GetImageSize() const
{
    return GetImageSize(theApp.m_sysAttr);
}

uint32_t CProgram::GetImageSize(const CSystemAttributes& attr) const
{
    // The 10 bytes are the length (4), a 0 byte, the header-size byte, the setpoint count (2) and
    // the checksum (2). Name "ABC", one compensated output and two 6-byte entries give 16 + 10 +
    // 12 = 38.
    return GetHeaderSize() + 10 +
           static_cast<uint32_t>(m_setPoints.GetCount()) * attr.GetSetPointEntrySize();
}

// EncodeImage and SendImage call this before producing a byte, so a refused program sends nothing.
bool CProgram::CanBuildImage() const
{
    // The head must fit into the first program-write block.
    if (ImageNameLength(m_strName) > MAX_PROGRAM_NAME)
    {
        theApp.m_strLastError = StrFormat(AppText::ImageNameTooLong, static_cast<int>(m_nNumber),
                                          static_cast<int>(MAX_PROGRAM_NAME));
        return false;
    }
    for (const CSetPoint& setPoint : m_setPoints.Items())
    {
        // Without this test such a setpoint would go out with dwell type 0, the answer for an
        // unknown channel.
        if (!ValidChannel(setPoint.GetChannel()))
        {
            theApp.m_strLastError = StrFormat(AppText::ImageBadChannel, static_cast<int>(m_nNumber),
                                              static_cast<int>(setPoint.GetChannel()));
            return false;
        }
    }
    return true;
}

// Writes everything before the entries. The length comes first, so GetImageSize has to agree
// exactly with the bytes that follow; a new field must be added there and in DecodeImage too.
void CProgram::EncodeHead(CByteWriter& out, const CSystemAttributes& attr) const
{
    out.PutU32(GetImageSize(attr));
    out.PutU8(0);
    // Counts itself and the bytes from the number to the last compensation word.
    out.PutU8(GetHeaderSize() + 1);
    out.PutU16(m_nNumber);
    out.PutU32(m_nScaleFactor);
    out.PutCString(m_strName.substr(0, ImageNameLength(m_strName)));
    out.PutU16(SpeedCompMask());
    for (uint32_t i = 0; i < MAX_SPEEDCOMP_OUTPUTS; ++i)
    {
        PutSpeedCompWords(out, i);
    }
    out.PutU16(static_cast<uint32_t>(m_setPoints.GetCount()));
}

uint16_t CProgram::SpeedCompMask() const
{
    uint16_t mask = 0;
    for (uint32_t i = 0; i < MAX_SPEEDCOMP_OUTPUTS; ++i)
    {
        if (m_bSpeedComp[i] != 0)
        {
            // Bit i stands for output i: outputs 0 and 3 give 0x0009.
            mask = static_cast<uint16_t>(mask | (1u << i));
        }
    }
    return mask;
}

// Only an output with compensation carries its words.
void CProgram::PutSpeedCompWords(CByteWriter& out, uint32_t output) const
{
    if (m_bSpeedComp[output] != 0)
    {
        out.PutU16(EncodeSpeedComp(m_nSpeedCompOn[output]));
        out.PutU16(EncodeSpeedComp(m_nSpeedCompOff[output]));
    }
}

// The flag must already be set from the mask, as it decides whether words follow in the image.
// When the data is too short, neither value is changed.
bool CProgram::ReadSpeedCompWords(CByteReader& in, uint32_t output)
{
    if (m_bSpeedComp[output] == 0)
    {
        return true;
    }
    uint16_t on = 0;
    uint16_t off = 0;
    if (!in.ReadU16(on) || !in.ReadU16(off))
    {
        return false;
    }
    m_nSpeedCompOn[output] = DecodeSpeedComp(on);
    m_nSpeedCompOff[output] = DecodeSpeedComp(off);
    return true;
}

// The type belongs to the channel but is repeated in front of each of its setpoints.
void CProgram::EncodeEntry(CByteWriter& out, const CSetPoint& setPoint, bool wide) const
{
    out.PutU8(GetChannelDwellType(setPoint.GetChannel()));
    setPoint.EncodeFile(out, wide);
}

uint16_t CProgram::ComputeChecksum() const
{
    return ComputeChecksum(theApp.m_sysAttr);
}

// Covers the head and the entries but not the two checksum bytes, so the result equals the one
// EncodeImage appends.
uint16_t CProgram::ComputeChecksum(const CSystemAttributes& attr) const
{
    CByteWriter image;
    EncodeHead(image, attr);
    const bool wide = attr.IsWide();
    for (const CSetPoint& setPoint : m_setPoints.Items())
    {
        EncodeEntry(image, setPoint, wide);
    }
    return Crc16(image.Bytes().data(), image.Size());
}

bool CProgram::EncodeImage(ByteString& image) const
{
    return EncodeImage(image, theApp.m_sysAttr);
}

bool CProgram::EncodeImage(ByteString& image, const CSystemAttributes& attr) const
{
    if (!CanBuildImage())
    {
        return false;
    }
    CByteWriter out;
    EncodeHead(out, attr);
    const bool wide = attr.IsWide();
    for (const CSetPoint& setPoint : m_setPoints.Items())
    {
        EncodeEntry(out, setPoint, wide);
    }
    out.PutU16(Crc16(out.Bytes().data(), out.Size()));
    // Reached on success only; a refused program leaves the caller's image as it was.
    image = out.Take();
    return true;
}

// Puts sequence, flags and setpoint count before the payload. The count and buffer are emptied and
// the sequence moves on even when the sink refuses the block, so it cannot be sent again from
// here.
bool CProgram::SendBlock(IBlockSink& sink, CByteWriter& buffer, uint8_t& count)
{
    ByteString block;
    block.reserve(PROGRAM_BLOCK_HEADER + buffer.Size());
    block.push_back(m_nPacketSeq);
    // Bit 0 marks the first block and bit 1 the last; an image that fits one block carries 3.
    block.push_back(static_cast<uint8_t>((m_bFirstPacket ? 1 : 0) | (m_bLastPacket ? 2 : 0)));
    block.push_back(count);
    block.insert(block.end(), buffer.Bytes().begin(), buffer.Bytes().end());
    ++m_nPacketSeq;
    const bool accepted = sink.WriteProgramBlock(block.data(), block.size());
    count = 0;
    buffer.Clear();
    return accepted;
}

bool CProgram::SendImage(IBlockSink& sink)
{
    return SendImage(sink, theApp.m_sysAttr);
}

// Sends the same bytes as EncodeImage, cut into blocks between entries, and stops at the first
// block that is refused.
bool CProgram::SendImage(IBlockSink& sink, const CSystemAttributes& attr)
{
    if (!CanBuildImage())
    {
        return false;
    }
    m_nPacketSeq = 0;
    m_bFirstPacket = 1;
    m_bLastPacket = 1;
    // Computed in advance over the whole image, because the buffer is emptied after each block.
    const uint16_t checksum = ComputeChecksum(attr);
    const bool wide = attr.IsWide();
    const size_t entrySize = attr.GetSetPointEntrySize();

    CByteWriter buffer;
    EncodeHead(buffer, attr);
    uint8_t count = 0;
    for (const CSetPoint& setPoint : m_setPoints.Items())
    {
        // With 6-byte entries a block is sent once the buffer holds more than 211 bytes: 212 + 6 +
        // 8 is above 225.
        if (buffer.Size() + entrySize + BLOCK_FILL_RESERVE > BLOCK_FILL_LIMIT)
        {
            // The current entry is still to come, so this block cannot be the last.
            m_bLastPacket = 0;
            if (!SendBlock(sink, buffer, count))
            {
                return false;
            }
            m_bFirstPacket = 0;
        }
        EncodeEntry(buffer, setPoint, wide);
        ++count;
    }
    // Always fits, thanks to the reserve kept in the loop.
    buffer.PutU16(checksum);
    m_bLastPacket = 1;
    return SendBlock(sink, buffer, count);
}

bool CProgram::DecodeImage(const uint8_t* data, size_t size)
{
    return DecodeImage(data, size, theApp.m_project);
}

// Rebuilds the program from an image without checking its length field or checksum;
// IsProgramImageIntact does that. False means the data ended early, and what was read until then
// stays in the program.
bool CProgram::DecodeImage(const uint8_t* data, size_t size, const CProject& project)
{
    Reset();
    // Cleared before anything can fail: an image that ends early must not leave the setpoints
    // this object held before next to the head it did read.
    m_setPoints.RemoveAll();
    // The fields below are written directly; the owner hears of it however the decoding ends.
    struct NotifyAtEnd
    {
        CProgram* program;
        ~NotifyAtEnd() { program->Changed(); }
    } notify{this};
    CByteReader in(data, size);
    uint16_t number = 0;
    uint32_t scaleFactor = 0;
    // Offset 6 skips the length, the 0 byte and the header-size byte. Number and scale factor go
    // through locals, so a head that ends early keeps their reset values.
    if (!in.Seek(6) || !in.ReadU16(number) || !in.ReadU32(scaleFactor) ||
        !in.ReadCString(m_strName))
    {
        return false;
    }
    m_nNumber = number;
    m_nScaleFactor = scaleFactor;
    uint16_t mask = 0;
    if (!in.ReadU16(mask))
    {
        return false;
    }
    for (uint32_t i = 0; i < MAX_SPEEDCOMP_OUTPUTS; ++i)
    {
        // Set before the call below, which tests this flag.
        m_bSpeedComp[i] = (mask >> i) & 1u;
        if (!ReadSpeedCompWords(in, i))
        {
            return false;
        }
    }
    uint16_t count = 0;
    if (!in.ReadU16(count))
    {
        return false;
    }
    // Nothing read here tells the record width, so the project's setting has to match the one used
    // when the image was made.
    const bool wide = project.m_sysAttr.IsWide();
    // The list puts a new setpoint before those with the same channel and on value; adding each
    // such run of the image back to front keeps the order the device holds.
    std::vector<CSetPoint> run;
    auto addRun = [&]
    {
        // For entries A, B with equal channel and on value, B is added first and A is then put
        // before it, which gives A, B again. A setpoint that AddSetPoint refuses is left out and
        // decoding goes on.
        for (auto it = run.rbegin(); it != run.rend(); ++it)
            AddSetPoint(*it, project);
        run.clear();
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t type = 0;
        CSetPoint setPoint;
        if (!in.ReadU8(type) || !setPoint.Decode(in, wide))
        {
            // The entries read completely before the data ran out are still kept.
            addRun();
            return false;
        }
        // An entry on a channel that does not exist is left out like any refused setpoint.
        if (!ValidChannel(setPoint.GetChannel()))
        {
            continue;
        }
        // A change of channel or on value ends the run.
        if (!run.empty() && (run.back().GetChannel() != setPoint.GetChannel() ||
                             run.back().GetOn() != setPoint.GetOn()))
            addRun();
        // Stored after the previous run was added and before this entry is, because AddSetPoint
        // judges a setpoint by its channel's current type. The last entry of a channel decides the
        // type that remains.
        m_nDwellType[setPoint.GetChannel() - 1] = type;
        run.push_back(setPoint);
    }
    // No further entry follows to end the last run, so it is added here.
    addRun();
    return true;
}
