#pragma once

#include "Frame.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A bare-bytes client for the simulator's own tests: no retries, no checks, just what came back.
namespace simtest
{

using draxosim::Bytes;

struct SReceived
{
    Bytes bytes;               // everything received, in order
    std::vector<Bytes> chunks; // as the reads delivered them
    std::chrono::milliseconds elapsed{0};
    // The first whole frame in bytes (junk before the start byte skipped); empty if none.
    Bytes Frame() const;
};

// One exchange on a new TCP connection to 127.0.0.1:port; stops at the first whole frame or when
// the time-out (from the start of the exchange) has passed.
SReceived TcpExchange(std::uint16_t port, const Bytes& request,
                      std::chrono::milliseconds timeout = std::chrono::seconds(3));

// A blocking connection to 127.0.0.1:port, -1 when it fails; the caller closes it.
int TcpConnect(std::uint16_t port);

// One exchange on a connection the caller holds open, and the receiving half of one.
SReceived ExchangeOn(int fd, const Bytes& request,
                     std::chrono::milliseconds timeout = std::chrono::seconds(3));
SReceived ReceiveOn(int fd, std::chrono::milliseconds timeout = std::chrono::seconds(3));

class CPtyClient
{
public:
    explicit CPtyClient(const std::string& path);
    ~CPtyClient();
    CPtyClient(const CPtyClient&) = delete;
    CPtyClient& operator=(const CPtyClient&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    void Write(const Bytes& bytes);
    SReceived Receive(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    SReceived Exchange(const Bytes& request,
                       std::chrono::milliseconds timeout = std::chrono::seconds(3))
    {
        Write(request);
        return Receive(timeout);
    }

private:
    int m_fd = -1;
};

} // namespace simtest
