#pragma once

#include "DeviceMemory.h"
#include "Faults.h"
#include "Frame.h"
#include "Options.h"

#include <cstdint>
#include <string>

namespace draxosim
{

// The device itself: serves one request frame addressed to it and gives the reply frame.
class CSimDevice
{
public:
    CSimDevice(const SOptions& options, SDeviceMemory memory);

    // rawRequest is the whole frame as received, request the same frame parsed. The reply is
    // addressed like the request. note receives a few words for the log.
    Bytes Serve(const Bytes& rawRequest, const SFrame& request, CFaults& faults, std::string& note);

    // The information record as a station of the given type reports it.
    Bytes InfoRecord(std::uint8_t type) const;

    const SDeviceMemory& Memory() const { return m_memory; }
    // True once after every change of the memory (the caller rewrites the state file).
    bool TakeChanged();

private:
    struct SReply
    {
        std::uint8_t byCode = 0;
        Bytes data;
    };

    SReply Handle(const SFrame& request, CFaults& faults, std::string& note);
    SReply Ack(std::uint8_t code) const;
    SReply Refuse(std::uint8_t code, std::uint8_t error, std::string& note, const char* why) const;

    SReply LoadMemory(const SFrame& request, std::string& note);
    SReply WriteSysAttr(const SFrame& request, std::string& note);
    SReply ReadSysAttr(const SFrame& request, CFaults& faults, std::string& note);
    SReply WriteProgram(const SFrame& request, std::string& note);
    SReply ReadProgram(const SFrame& request, CFaults& faults, std::string& note);
    SReply FirmwareData(const SFrame& request, std::string& note);
    SReply ReadIoStatus();
    SReply AutoZero(std::string& note);

    std::size_t StoredBytes() const;
    void Changed() { m_bChanged = true; }

    const SOptions& m_options;
    SDeviceMemory m_memory;
    SIoStatus m_io;
    bool m_bChanged = false;

    // A retry after a lost reply repeats the request byte for byte: it gets the same reply.
    Bytes m_lastRequest;
    Bytes m_lastReply;

    bool m_bLoading = false;

    // Program being written.
    bool m_bWriting = false;
    Bytes m_writeImage;
    std::uint8_t m_byWriteSeq = 0;
    unsigned m_nWriteSetpoints = 0;

    // Program being read.
    bool m_bReading = false;     // a program is being read block by block
    bool m_bReadStarted = false; // a read with the first selector has happened
    std::size_t m_nReadIndex = 0;
    std::size_t m_nReadOffset = 0;
    std::uint8_t m_byReadSeq = 0;
    std::uint16_t m_wReadSelector = 0;

    // Firmware being uploaded.
    bool m_bUploading = false;
    Bytes m_firmware;
    std::uint8_t m_byFirmwareSeq = 0;
    Bytes m_newFirmware; // complete image waiting for the exec command
};

} // namespace draxosim
