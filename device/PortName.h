#pragma once
// How a port is named on the command line and in the setup: "COM1" .. "COM4" (each mapped to a
// serial device), any serial device path ("/dev/ttyUSB0", "/dev/serial/by-id/...", a simulator's
// pseudo-terminal link), or "tcp:HOST:PORT" ("tcp:[::1]:10000" for an IPv6 address).

#include <cstdint>
#include <string>

enum class EPortKind
{
    Com,    // COM1 .. COM4
    Device, // a serial device path
    Tcp,    // a TCP connection per exchange
};

struct SPortName
{
    EPortKind eKind = EPortKind::Com;
    int nCom = 1;          // EPortKind::Com
    std::string strDevice; // EPortKind::Device
    std::string strHost;   // EPortKind::Tcp
    std::uint16_t wTcpPort = 0;
};

// False with the reason in `error`. Any TCP port 1 .. 65535 is taken here; the narrower range of
// the saved Ethernet setting is the settings' business.
bool ParsePortName(const std::string& text, SPortName& portName, std::string& error);
// The text ParsePortName reads back.
std::string FormatPortName(const SPortName& portName);
