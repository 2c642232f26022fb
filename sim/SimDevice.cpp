/*
 * Answers one parsed request at a time the way a device would and returns the finished reply
 * frame. Serve is the way in: it repeats the stored reply for a retry, otherwise lets Handle pick
 * a handler by message code, and then frames the code and data it gets back. Loads, program reads
 * and firmware uploads span several requests, so flags, sequence numbers and buffers in the object
 * carry their progress from one call to the next. A write needs a load start before it, and
 * firmware data needs the boot loader to be running. Changes to the stored memory raise a flag
 * that the caller collects with TakeChanged.
 */
#include "SimDevice.h"

#include "Codes.h"
#include "Texts.h"

#include <cstdio>
#include <fstream>

namespace draxosim
{
namespace
{

// Shifts in one byte after another, most significant first: 0x01 0x2C gives 1 * 256 + 44 = 300.
// There is no bounds check, so the caller must know that offset + size bytes are there.
std::uint32_t GetBE(const Bytes& b, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | b[offset + i];
    return value;
}

// Keeps the low size bytes and drops higher ones without notice. For 0x1234 and size 2 the shifts
// are 8 and 0, which append 0x12, then 0x34.
void AppendBE(Bytes& b, std::uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendLE(Bytes& b, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A request repeated byte for byte is a retry after a lost reply and gets the same reply, except
// where the repeat is a request of its own: reads of what the device is now, an auto-zero, and the
// first block of the next program (consecutive programs read in one block each ask alike).
bool ServedAnewWhenRepeated(const SFrame& request)
{
    switch (request.byCode)
    {
    case kMsgGetInfo:
    case kMsgReadIoStatus:
    case kMsgAutoZero:
        return true;
    case kMsgReadProgram:
        // The size test must come first, as it makes the indexing valid. Later blocks of a program
        // are not excepted: each carries a new sequence number, so an identical one is a retry.
        return request.data.size() == 4 && (request.data[1] & kFlagFirst) &&
               request.data[2] == 0xFF && request.data[3] == 0xFF;
    default:
        return false;
    }
}

// What a device running its boot loader still answers.
bool ServedByBootLoader(std::uint8_t code)
{
    // While byRunningFrom is 0, Handle refuses every code outside this list with
    // kErrFunctionProtected.
    return code == kMsgGetInfo || code == kMsgExecuteBoot || code == kMsgExecuteExec ||
           code == kMsgFirmwareData || code == kMsgReboot;
}

// A reply one byte shorter than the host needs from it: the fixed records lose their last byte,
// a program-read block keeps less than its own header.
std::size_t ShortLength(std::uint8_t code, std::size_t length)
{
    // The length must be at least 1 because of the subtraction in the default case; Serve calls
    // this only for replies with data.
    switch (code)
    {
    case kMsgGetInfo:
        // InfoRecord builds 18 bytes: five single ones, two sizes of four, three for the address
        // and two at the end. A field added there changes this number too.
        return 17;
    case kMsgReadSysAttr:
        return 3 + kSysAttrSize - 1;
    case kMsgReadProgram:
        // ReadProgram puts five bytes before the image data: sequence, flags, two selector bytes
        // and the low byte of the program number.
        return 4;
    case kMsgReadIoStatus:
        // ReadIoStatus sends 1 + 1 + 2 + 4 + 1 + 4 + 4 = 17 bytes.
        return 16;
    case kMsgAutoZero:
        return 3;
    default:
        return length - 1;
    }
}

} // namespace

// The options are kept by reference and must outlive the device; the memory and the I/O values are
// its own copies.
CSimDevice::CSimDevice(const SOptions& options, SDeviceMemory memory)
    : m_options(options), m_memory(std::move(memory)), m_io(options.io)
{
    // The offset kept in the memory takes precedence over the one in the options, so an earlier
    // auto-zero stays in force.
    m_io.nZeroOffset = m_memory.nZeroOffset;
}

bool CSimDevice::TakeChanged()
{
    // Asking clears the flag, so several changes between two calls are reported as one.
    bool changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

Bytes CSimDevice::InfoRecord(std::uint8_t type) const
{
    const SDeviceInfo& info = m_options.info;
    Bytes record;
    record.push_back(type);
    record.push_back(info.byBootLetter);
    record.push_back(info.byBootNumber);
    record.push_back(m_memory.byExecLetter);
    record.push_back(m_memory.byExecNumber);
    // The two memory sizes go out least significant byte first, unlike the unit number below: 1024
    // becomes 00 04 00 00.
    AppendLE(record, info.dwExecMemoryKb);
    AppendLE(record, info.dwUserMemoryKb);
    // Bytes 13 to 15 are ours: the unit's group, then its unit number (high byte first).
    record.push_back(static_cast<std::uint8_t>(m_options.wAddress >> 12));
    // The mask removes the group, which is the top four bits: address 0x2005 gives 2, then 00 05.
    AppendBE(record, m_options.wAddress & 0x0FFF, 2);
    // Type 'S' reports 1 whatever the device runs, so a master's own record does not change while
    // the card behind it is in its boot loader.
    record.push_back(type == 'S' ? 1 : m_memory.byRunningFrom);
    record.push_back(info.byHardware);
    return record;
}

Bytes CSimDevice::Serve(const Bytes& rawRequest, const SFrame& request, CFaults& faults,
                        std::string& note)
{
    // The comparison comes before any handling, so a retry neither stores a block twice nor fails
    // the sequence check. Only the request just before this one counts as the original.
    if (!ServedAnewWhenRepeated(request) && !m_lastRequest.empty() && rawRequest == m_lastRequest)
    {
        note = "repeated request: last reply again";
        return m_lastReply;
    }
    SReply reply;
    std::uint8_t error = 0;
    // An injected error is taken before Handle runs, so the refused request leaves transfers and
    // memory as they were.
    if (faults.Take(EFault::Error, request.byCode, &error))
        reply = Refuse(request.byCode, error, note, "fault error");
    else
        reply = Handle(request, faults, note);
    // Refusals have code 0 and are left out: they hold two bytes, and resizing one to, say, 17
    // would lengthen it.
    if (reply.byCode != 0 && !reply.data.empty() && faults.Take(EFault::Short, request.byCode))
    {
        reply.data.resize(ShortLength(request.byCode, reply.data.size()));
        note += note.empty() ? "fault short" : "; fault short";
    }
    Bytes frame = BuildFrame(m_options.eChecksum, request.wAddress, reply.byCode, reply.data);
    // The reply is stored after the faults above were applied, so a retry gets the same refusal or
    // short reply again.
    m_lastRequest = rawRequest;
    m_lastReply = frame;
    return frame;
}

CSimDevice::SReply CSimDevice::Ack(std::uint8_t code) const
{
    // Two data bytes, so that the reply never equals a request of none or one byte.
    return SReply{code, Bytes{0x00, code}};
}

// A refusal is a reply with code 0 whose data names the refused code and the error number. The
// reason goes only into the log note.
CSimDevice::SReply CSimDevice::Refuse(std::uint8_t code, std::uint8_t error, std::string& note,
                                      const char* why) const
{
    note = "error " + std::to_string(error) + ": " + why;
    return SReply{0, Bytes{code, error}};
}

std::size_t CSimDevice::StoredBytes() const
{
    // The system attributes are counted at full size even while none are stored, so programs
    // cannot take up their room.
    std::size_t total = kSysAttrSize;
    for (const auto& program : m_memory.programs)
        total += program.size();
    return total;
}

CSimDevice::SReply CSimDevice::Handle(const SFrame& request, CFaults& faults, std::string& note)
{
    const std::uint8_t code = request.byCode;
    if (m_memory.byRunningFrom == 0 && !ServedByBootLoader(code))
        return Refuse(code, kErrFunctionProtected, note, "running from the boot loader");

    switch (code)
    {
    case kMsgGetInfo:
        return SReply{code, InfoRecord(m_options.info.byType)};
    case kMsgClearMemory:
        m_memory.sysAttr.clear();
        m_memory.programs.clear();
        // Ending the read is essential here: a further block would index the program list that was
        // just emptied. The next read has to begin with the first selector again.
        m_bWriting = false;
        m_bReading = false;
        m_bReadStarted = false;
        Changed();
        note = "memory cleared";
        return Ack(code);
    case kMsgLoadMemory:
        return LoadMemory(request, note);
    case kMsgWriteSysAttr:
        return WriteSysAttr(request, note);
    case kMsgReadSysAttr:
        return ReadSysAttr(request, faults, note);
    case kMsgWriteProgram:
        return WriteProgram(request, note);
    case kMsgReadProgram:
        return ReadProgram(request, faults, note);
    case kMsgExecuteBoot:
        // Entering the boot loader discards partial and complete uploads alike, so a later exec
        // command takes its version only from an image sent after this point.
        m_memory.byRunningFrom = 0;
        m_bUploading = false;
        m_firmware.clear();
        m_newFirmware.clear();
        Changed();
        note = "running from the boot loader";
        return Ack(code);
    case kMsgExecuteExec:
        // Bytes 8 and 9 of a complete upload become the reported firmware version, hence at least
        // ten bytes. With a shorter image or none, the old version stays and the firmware starts
        // all the same.
        if (m_newFirmware.size() >= 10)
        {
            m_memory.byExecLetter = m_newFirmware[8];
            m_memory.byExecNumber = m_newFirmware[9];
        }
        m_newFirmware.clear();
        m_bUploading = false;
        m_memory.byRunningFrom = 1;
        Changed();
        note = "running the firmware";
        return Ack(code);
    case kMsgFirmwareData:
        return FirmwareData(request, note);
    case kMsgReadIoStatus:
        return ReadIoStatus();
    case kMsgAutoZero:
        return AutoZero(note);
    case kMsgReboot:
        m_bLoading = false;
        m_bWriting = false;
        m_bReading = false;
        m_bReadStarted = false;
        // An unfinished upload leaves nothing to start: the boot loader stays.
        if (!m_bUploading)
            m_memory.byRunningFrom = 1;
        // This has to follow the test above, which still needs the flag.
        m_bUploading = false;
        m_firmware.clear();
        Changed();
        note = "rebooted";
        return Ack(code);
    default:
        return Refuse(code, kErrInvalidMessageNumber, note, "code not served");
    }
}

CSimDevice::SReply CSimDevice::LoadMemory(const SFrame& request, std::string& note)
{
    if (request.data.size() != 1)
        return Refuse(request.byCode, kErrInvalidMessageLength, note, "load command length");
    // Byte 0 opens the load that both write handlers insist on, and byte 2 closes it. Either one
    // abandons a half-written program, so its remaining blocks are refused.
    switch (request.data[0])
    {
    case 0:
        m_bLoading = true;
        m_bWriting = false;
        note = "load start";
        return Ack(request.byCode);
    case 2:
        if (!m_bLoading)
            return Refuse(request.byCode, kErrStartLoadNotRequested, note, "load end");
        m_bLoading = false;
        m_bWriting = false;
        note = "load end";
        return Ack(request.byCode);
    default:
        return Refuse(request.byCode, kErrInvalidDataByte, note, "load command byte");
    }
}

CSimDevice::SReply CSimDevice::WriteSysAttr(const SFrame& request, std::string& note)
{
    const Bytes& d = request.data;
    if (!m_bLoading)
        return Refuse(request.byCode, kErrStartLoadNotRequested, note, "no load start");
    // d[2] counts the bytes after the three header bytes. The size test comes first so that d[2]
    // exists and the subtraction cannot wrap below zero.
    if (d.size() < 3 || d[2] != d.size() - 3)
        return Refuse(request.byCode, kErrInvalidMessageLength, note, "image length byte");
    Bytes image(d.begin() + 3, d.end());
    // The image also states its own length in its first four bytes, so 108 must read 00 00 00 6C.
    if (image.size() != kSysAttrSize || GetBE(image, 0, 4) != kSysAttrSize)
        return Refuse(request.byCode, kErrInvalidLoadFormat, note, "not a 108-byte image");
    m_memory.sysAttr = std::move(image);
    Changed();
    note = "system attributes stored";
    return Ack(request.byCode);
}

CSimDevice::SReply CSimDevice::ReadSysAttr(const SFrame& request, CFaults& faults,
                                           std::string& note)
{
    if (request.data != Bytes{0x00, 0x01})
        return Refuse(request.byCode, kErrInvalidDataByte, note, "read selector");
    // A copy is taken, so the changed count below never reaches the stored attributes. The default
    // image serves until attributes are written, and again after a memory clear.
    Bytes image = m_memory.sysAttr.empty() ? DefaultSysAttrImage() : m_memory.sysAttr;
    if (const std::uint16_t extra = faults.ExtraPrograms() + faults.BlankPrograms(); extra != 0)
    {
        // With 2 programs in the image and 3 extra ones, the count becomes 5 and is written back
        // as 00 05.
        const auto count =
            static_cast<std::uint16_t>(GetBE(image, kSysAttrProgramCount, 2) + extra);
        image[kSysAttrProgramCount] = static_cast<std::uint8_t>(count >> 8);
        image[kSysAttrProgramCount + 1] = static_cast<std::uint8_t>(count);
        note = "fault overcount: " + std::to_string(count) + " programs announced";
    }
    SReply reply{request.byCode, Bytes{0x00, 0x03, static_cast<std::uint8_t>(image.size())}};
    reply.data.insert(reply.data.end(), image.begin(), image.end());
    return reply;
}

CSimDevice::SReply CSimDevice::WriteProgram(const SFrame& request, std::string& note)
{
    const Bytes& d = request.data;
    const std::uint8_t code = request.byCode;
    if (!m_bLoading)
        return Refuse(code, kErrStartLoadNotRequested, note, "no load start");
    if (d.size() < 3)
        return Refuse(code, kErrInvalidMessageLength, note, "block shorter than its header");
    const std::uint8_t seq = d[0], flags = d[1];
    // A first block may carry any sequence number. It also restarts a write in progress, dropping
    // what was collected.
    if (flags & kFlagFirst)
    {
        m_bWriting = true;
        m_writeImage.clear();
        m_nWriteSetpoints = 0;
    }
    else if (!m_bWriting)
        return Refuse(code, kErrInvalidLoadFormat, note, "block without a first block");
    else if (seq != static_cast<std::uint8_t>(m_byWriteSeq + 1))
    {
        // A gap ends the write, and blocks are refused until a new first block arrives.
        m_bWriting = false;
        return Refuse(code, kErrInvalidMessageNumber, note, "block out of sequence");
    }
    // Sequence numbers wrap at a byte: after 255 the check above expects 0.
    m_byWriteSeq = seq;
    // Each block announces its setpoints in d[2]; the sum is checked against the count inside the
    // finished image.
    m_nWriteSetpoints += d[2];
    m_writeImage.insert(m_writeImage.end(), d.begin() + 3, d.end());
    // The check runs on every block, so an oversized program fails early. A stored program with
    // the same number still counts, so replacing it needs room for both.
    if (StoredBytes() + m_writeImage.size() > std::size_t(m_options.info.dwUserMemoryKb) * 1024)
    {
        m_bWriting = false;
        return Refuse(code, kErrInsufficientMemory, note, "user memory full");
    }
    if (!(flags & kFlagLast))
    {
        note = "program block " + std::to_string(seq);
        return SReply{code, Bytes{seq, flags}};
    }

    m_bWriting = false;
    Bytes image;
    // The swap also empties the collecting buffer, whichever way the checks below turn out.
    image.swap(m_writeImage);
    const std::size_t n = image.size();
    // Smallest image: length, 0, header size, number, scale, empty name, mask, count, checksum.
    if (n < 18 || GetBE(image, 0, 4) != n)
        return Refuse(code, kErrInvalidLoadFormat, note, "image length");
    // The checksum covers everything but its own two bytes at the end, high byte first. The length
    // test above keeps n - 2 from wrapping.
    if (Crc16(image.data(), n - 2) != GetBE(image, n - 2, 2))
        return Refuse(code, kErrInvalidLoadFormat, note, "image checksum");
    // The count lies 5 bytes past the header size in byte 5. In an 18-byte image a header size of
    // 9 puts it at 14, and 14 + 2 = 16 just reaches the checksum; a size of 10 is refused.
    const std::size_t countAt = std::size_t(image[5]) + 5;
    if (countAt + 2 > n - 2 || GetBE(image, countAt, 2) != m_nWriteSetpoints)
        return Refuse(code, kErrInvalidLoadFormat, note, "setpoint count of the blocks");

    // The number in bytes 6 and 7 identifies a program. A known number is overwritten in place and
    // keeps its position in the reading order, while a new one goes to the end.
    const std::uint32_t number = GetBE(image, 6, 2);
    bool replaced = false;
    for (auto& program : m_memory.programs)
        if (GetBE(program, 6, 2) == number)
        {
            program = image;
            replaced = true;
        }
    if (!replaced)
        m_memory.programs.push_back(std::move(image));
    Changed();
    note = "program " + std::to_string(number) + " stored";
    return SReply{code, Bytes{seq, flags}};
}

CSimDevice::SReply CSimDevice::ReadProgram(const SFrame& request, CFaults& faults,
                                           std::string& note)
{
    const Bytes& d = request.data;
    const std::uint8_t code = request.byCode;
    if (d.size() != 4)
        return Refuse(code, kErrInvalidMessageLength, note, "read request length");
    const std::uint8_t seq = d[0], flags = d[1];
    const std::uint16_t selector = static_cast<std::uint16_t>(d[2] << 8 | d[3]);
    if (flags & kFlagFirst)
    {
        std::size_t index;
        if (selector == kSelectorFirst)
            index = 0;
        else if (selector == kSelectorNext)
        {
            // Without an earlier read there is no index to count on from.
            if (!m_bReadStarted)
                return Refuse(code, kErrStartDumpNotRequested, note, "next before first");
            index = m_nReadIndex + 1;
        }
        else
            return Refuse(code, kErrInvalidDataByte, note, "selector");
        if (index >= m_memory.programs.size())
        {
            m_bReading = false;
            // Blank programs follow the stored ones: with 2 stored and 1 blank, index 2 is served
            // empty and index 3 is refused.
            if (index < m_memory.programs.size() + faults.BlankPrograms())
            {
                // One block, first and last, with no image bytes at all.
                m_bReadStarted = true;
                // The index moves on here too, so the next request does not get the same blank
                // program again.
                m_nReadIndex = index;
                note = "fault blank: empty program " + std::to_string(index + 1);
                return SReply{code, Bytes{seq, static_cast<std::uint8_t>(kFlagFirst | kFlagLast),
                                          d[2], d[3], 0}};
            }
            return Refuse(code, kErrInvalidDataByte, note, "no such program");
        }
        m_bReadStarted = true;
        m_bReading = true;
        m_nReadIndex = index;
        m_nReadOffset = 0;
        // Later blocks of this program must repeat the selector it was opened with.
        m_wReadSelector = selector;
    }
    else if (!m_bReading)
        return Refuse(code, kErrStartDumpNotRequested, note, "no program read in progress");
    else if (seq != static_cast<std::uint8_t>(m_byReadSeq + 1) || selector != m_wReadSelector)
    {
        m_bReading = false;
        return Refuse(code, kErrInvalidMessageNumber, note, "read out of sequence");
    }
    m_byReadSeq = seq;

    // The index was checked at the first block and stays valid, because programs are removed only
    // by a memory clear, which ends the read.
    const Bytes& image = m_memory.programs[m_nReadIndex];
    // The offset is not advanced, so the image bytes held back here come with the next block.
    if (faults.Take(EFault::Hollow, code))
    {
        note = "fault hollow: more blocks, no bytes";
        return SReply{code, Bytes{seq, static_cast<std::uint8_t>((flags & kFlagFirst) ? kFlagFirst : 0),
                                  d[2], d[3], image[7]}};
    }
    // Without its last flag the read goes on past the image, with blocks of erased flash.
    const bool endless = faults.Take(EFault::NoLast, code);
    // The filler remains only when the offset is past the image; otherwise the assignment below
    // replaces it and may make the block shorter.
    Bytes chunk(kReadBlockSize, 0xFF);
    if (m_nReadOffset < image.size())
    {
        const std::size_t take = std::min(kReadBlockSize, image.size() - m_nReadOffset);
        chunk.assign(image.begin() + static_cast<std::ptrdiff_t>(m_nReadOffset),
                     image.begin() + static_cast<std::ptrdiff_t>(m_nReadOffset + take));
    }
    // The flags follow from the offset, not from the request. If blocks held 200 bytes, an image
    // of 500 would go out as 200, 200 and 100, and the third would be last as 400 + 100 reaches
    // 500.
    std::uint8_t replyFlags = 0;
    if (m_nReadOffset == 0)
        replyFlags |= kFlagFirst;
    if (!endless && m_nReadOffset + chunk.size() >= image.size())
        replyFlags |= kFlagLast;
    if (endless)
        note = "fault nolast: ";
    std::uint8_t replySeq = seq;
    // Only the number sent is wrong. m_byReadSeq keeps the requested one, so the host's next block
    // still passes the check.
    if (faults.Take(EFault::BadSeq, code))
    {
        replySeq = static_cast<std::uint8_t>(seq + 1);
        note += "fault badseq: ";
    }
    // image[7] is the low byte of the program number: program 300 is 0x012C and shows as 0x2C.
    SReply reply{code, Bytes{replySeq, replyFlags, d[2], d[3], image[7]}};
    reply.data.insert(reply.data.end(), chunk.begin(), chunk.end());
    m_nReadOffset += chunk.size();
    if (replyFlags & kFlagLast)
        m_bReading = false;
    note += "program block " + std::to_string(seq) + " of program " +
            std::to_string(GetBE(image, 6, 2));
    return reply;
}

CSimDevice::SReply CSimDevice::FirmwareData(const SFrame& request, std::string& note)
{
    const Bytes& d = request.data;
    const std::uint8_t code = request.byCode;
    // Handle's own check covers only the boot loader state, so the opposite case has to be refused
    // here.
    if (m_memory.byRunningFrom != 0)
        return Refuse(code, kErrFunctionProtected, note, "firmware data outside the boot loader");
    // The count is a single byte, so a block holds at most 255 bytes, or 254 given the even length
    // required below.
    if (d.size() < 3 || d[2] != d.size() - 3)
        return Refuse(code, kErrInvalidMessageLength, note, "firmware block count byte");
    const std::uint8_t seq = d[0], flags = d[1];
    if (flags & kFlagFirst)
    {
        m_bUploading = true;
        m_firmware.clear();
    }
    else if (!m_bUploading)
        return Refuse(code, kErrStartLoadNotRequested, note, "block without a first block");
    else if (seq != static_cast<std::uint8_t>(m_byFirmwareSeq + 1))
    {
        m_bUploading = false;
        return Refuse(code, kErrInvalidMessageNumber, note, "firmware block out of sequence");
    }
    // The flash takes 16-bit words.
    if (d[2] % 2 != 0)
    {
        m_bUploading = false;
        return Refuse(code, kErrInvalidLoadFormat, note, "odd firmware block");
    }
    m_byFirmwareSeq = seq;
    m_firmware.insert(m_firmware.end(), d.begin() + 3, d.end());
    // The limit is 16777216 bytes, and an image of exactly that size still passes.
    if (m_firmware.size() > 16u * 1024 * 1024)
    {
        m_bUploading = false;
        return Refuse(code, kErrInsufficientMemory, note, "firmware image too large");
    }
    note = "firmware block " + std::to_string(seq);
    if (flags & kFlagLast)
    {
        m_bUploading = false;
        if (!m_options.strFirmwareOut.empty())
        {
            std::ofstream out(m_options.strFirmwareOut, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(m_firmware.data()),
                      static_cast<std::streamsize>(m_firmware.size()));
            // Buffered output may fail only when it is flushed, so the stream is tested after
            // this.
            out.flush();
            if (!out)
            {
                std::fprintf(stderr, "draxo-sim: %s%s\n", texts::kCannotWriteFirmware,
                             m_options.strFirmwareOut.c_str());
                // Returning before the swap keeps the image from becoming the one the exec command
                // takes its version from.
                return Refuse(code, kErrEepromFailed, note, "firmware file not written");
            }
        }
        note += ", image of " + std::to_string(m_firmware.size()) + " bytes complete";
        // The finished image waits here for the exec command; the clear then drops whatever older
        // image the swap brought back.
        m_newFirmware.swap(m_firmware);
        m_firmware.clear();
    }
    return SReply{code, Bytes{seq, flags}};
}

CSimDevice::SReply CSimDevice::ReadIoStatus()
{
    SReply reply{kMsgReadIoStatus, {}};
    Bytes& b = reply.data;
    b.push_back(m_io.byMode);
    b.push_back(0);
    AppendBE(b, m_io.wRpm, 2);
    AppendBE(b, static_cast<std::uint32_t>(m_io.nPosition), 4);
    b.push_back(m_io.byInputs);
    AppendBE(b, m_io.dwOutputs, 4);
    AppendBE(b, static_cast<std::uint32_t>(m_io.nZeroOffset), 4);
    // The position moves after the reply is built: from 100 with a step of 5, reads give 100, 105,
    // 110. The sum is unsigned so that passing the 32-bit limit wraps instead of being a signed
    // overflow.
    m_io.nPosition = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_io.nPosition) +
                                               static_cast<std::uint32_t>(m_io.nStep));
    return reply;
}

CSimDevice::SReply CSimDevice::AutoZero(std::string& note)
{
    if (m_io.wRpm != 0)
        return Refuse(kMsgAutoZero, kErrNotDuringMotion, note, "shaft is turning");
    // The offset is kept twice, for the status reply and for the saved memory, and both must
    // change together. The position itself is not reset.
    m_io.nZeroOffset = m_io.nPosition;
    m_memory.nZeroOffset = m_io.nPosition;
    Changed();
    note = "zero offset " + std::to_string(m_io.nPosition);
    SReply reply{kMsgAutoZero, {}};
    AppendBE(reply.data, static_cast<std::uint32_t>(m_io.nPosition), 4);
    return reply;
}

} // namespace draxosim
