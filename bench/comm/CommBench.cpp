// Prints how fast DRAXOComm talks to draxo-sim, and what a wait for a silent device costs.
//
//   draxocomm-bench [--sim PATH] [--rounds N] [--baud B] [--quick]
//
// --baud makes the simulator spend a real line's byte time; --quick shortens the silent wait.
#include "SimChild.h"

#include "DRAXOComm/SerialComm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Defaults hold for options not given; an empty strBaud means that no --baud is passed to the
// simulator.
struct SOptions
{
    std::string strSim;
    int nRounds = 200;
    std::string strBaud;
    bool bQuick = false;
};

// Polls the way the program does: sleep 10 ms between looks at the status.
std::uint32_t Run(CSerialComm& comm, std::uint8_t byCode, bool bMulti = false,
                  const std::uint8_t* pData = nullptr, std::uint32_t dwLen = 0)
{
    // The reply buffer and length live in this frame, so the function must not return while an
    // exchange that was given them is still running.
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    // A nonzero result ends the call here, before any wait, and is handed on like a final status.
    if (const std::uint32_t st =
            comm.ProccessMsgCode(byCode, bMulti, pData, dwLen, reply, 255, &len))
        return st;
    std::uint32_t st = COMM_BUSY;
    // The status is looked at before each wait, so an exchange that is already over costs no extra
    // 10 ms.
    while ((st = comm.GetCommunicationStatusOfDll()) == COMM_BUSY)
        comm.WaitForCompletion(std::chrono::milliseconds(10));
    // The final status is already in `st`; setting the code to idle any earlier would lose it.
    comm.m_dwCommErrorCode = COMM_IDLE;
    return st;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A false result lets main leave out the pseudo-terminal figures and still measure TCP.
bool UsePty(CSerialComm& comm, const std::string& link)
{
    comm.m_bSocketMode = false;
    const std::uint32_t st = comm.OpenCOMPortPath(link);
    if (st != COMM_OK)
        std::printf("  cannot open %s: status %u, errno %d\n", link.c_str(), st,
                    comm.GetLastErrno());
    return st == COMM_OK;
}

// Closes the serial side before the mode changes, since main comes here with the pseudo-terminal
// possibly still open. It reports no failure itself: a port that does not answer shows up in the
// status of the exchanges that follow.
void UseTcp(CSerialComm& comm, std::uint16_t wPort)
{
    comm.CloseComPort();
    comm.m_bSocketMode = true;
    comm.m_strIPAddress = "127.0.0.1";
    comm.m_wIPPort = wPort;
}

// One failed exchange ends the series without figures, so a median never mixes good and failed
// rounds. `nRounds` must be at least 1, which main ensures, because the summary reads the first
// and last of the sorted times.
void RoundTrips(CSerialComm& comm, const char* name, int nRounds)
{
    std::vector<double> times;
    for (int i = 0; i < nRounds; ++i)
    {
        // Ask for the result directly rather than through the 10 ms pump, which would dominate.
        const auto t0 = Clock::now();
        comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr);
        comm.WaitForCompletion(std::chrono::seconds(10));
        const std::uint32_t st = comm.GetCommunicationStatusOfDll();
        times.push_back(Ms(Clock::now() - t0));
        // Reset before the status is checked, so that the early return also leaves the link idle
        // for the next measurement.
        comm.m_dwCommErrorCode = COMM_IDLE;
        if (st != COMM_OK)
        {
            std::printf("  %-4s information exchange failed with status %u\n", name, st);
            return;
        }
    }
    // Sorting puts the fastest first and the slowest last; for 200 rounds the median is element
    // 100, the upper of the two middle ones.
    std::sort(times.begin(), times.end());
    std::printf("  %-4s information round trip: median %.3f ms, fastest %.3f ms, slowest %.3f ms "
                "(%d exchanges)\n",
                name, times[times.size() / 2], times.front(), times.back(), nRounds);
}

// Keeps only the low byte, so callers can pass a shifted address or an inverted sum unmasked:
// 0x1234 gives "34".
std::string Hex2(unsigned v)
{
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// An S2 file with the given number of image bytes from the firmware start address, in records of
// 16 bytes: fifteen fill a block exactly (a record that does not fit would end a block early).
void WriteFirmware(const std::string& path, std::size_t size)
{
    std::ofstream out(path);
    for (std::size_t at = 0; at < size; at += 16)
    {
        const std::uint32_t addr = FIRMWARE_BASE + static_cast<std::uint32_t>(at);
        // Only the last record can be shorter than 16; 125952 bytes divide into 7872 full ones.
        const std::size_t n = std::min<std::size_t>(16, size - at);
        // The count byte covers three address bytes, the data and the checksum: 16 data bytes give
        // 20, written as 14 in hex. The sum starts with the count and the address bytes.
        unsigned sum =
            static_cast<unsigned>(n + 4) + (addr >> 16) + ((addr >> 8) & 0xFF) + (addr & 0xFF);
        std::string line = "S2" + Hex2(static_cast<unsigned>(n + 4)) + Hex2(addr >> 16) +
                           Hex2(addr >> 8) + Hex2(addr);
        for (std::size_t i = 0; i < n; ++i)
        {
            // Steps of 7 modulo 256 pass through every byte value before repeating, so the data is
            // neither constant nor random from run to run.
            const unsigned b = static_cast<unsigned>((at + i) * 7) & 0xFF;
            line += Hex2(b);
            sum += b;
        }
        // The checksum is the ones' complement of the sum's low byte.
        out << line << Hex2(~sum) << "\n";
    }
    // End record with address 0: its count is 04, whose complement is the checksum FB.
    out << "S804000000FB\n";
}

// Times the upload alone, between the boot command and the command that ends it. The size in the
// printed figures is fixed, so `file` must hold the 125952 bytes main writes.
void BulkSend(CSerialComm& comm, const char* name, const std::string& file)
{
    if (Run(comm, MSG_EXECUTE_BOOT) != COMM_OK)
    {
        std::printf("  %-4s boot command failed\n", name);
        return;
    }
    const auto t0 = Clock::now();
    const std::uint32_t st = comm.UploadDriverExecToPanel(file, nullptr, false);
    const double ms = Ms(Clock::now() - t0);
    // Sent after a failed upload too, before the status is looked at, so the next measurement does
    // not start with the boot command still in force.
    Run(comm, MSG_EXECUTE_EXEC);
    if (st != COMM_OK)
    {
        std::printf("  %-4s sending 125952 bytes failed with status %u\n", name, st);
        return;
    }
    // Rounding up gives 525 blocks, the last with 192 bytes. Bytes per millisecond equal kB/s:
    // 1000 ms would print 126.0.
    std::printf("  %-4s 125952 bytes in %u blocks of 240: %.1f ms (%.1f kB/s)\n", name,
                (125952u + 239) / 240, ms, 125952.0 / ms);
}

// Counts the processor time of the whole process, so work done on other threads is part of the
// figure.
double CpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A pseudo-terminal nobody answers on: the link waits out all its attempts.
void SilentWait(bool bQuick)
{
    // The master end stays open but is never read or written, so the other end can be opened and
    // stays silent.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    {
        std::printf("  no pseudo-terminal for the silent wait\n");
        return;
    }
    CSerialComm comm;
    // Set before the port is opened, so the whole wait runs with the shorter tick.
    if (bQuick)
        comm.SetTickMs(10);
    if (comm.OpenCOMPortPath(::ptsname(master)) != COMM_OK)
    {
        std::printf("  cannot open the silent line\n");
        ::close(master);
        return;
    }
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    const std::uint32_t st = Run(comm, MSG_GET_INFO);
    const double wall = Ms(Clock::now() - t0) / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    // Processor time over elapsed time: 0.01 s in 2 s prints 0.5 %.
    std::printf("  silent device: status %u after %.2f s; CPU %.4f s = %.3f %% of one core "
                "(target below 2 %%, polling every 10 ms included)\n",
                st, wall, cpu, 100.0 * cpu / wall);
    ::close(master);
}

std::string DefaultSim()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return (self.parent_path() / "draxo-sim").string();
    return "draxo-sim";
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    SOptions o;
    o.strSim = DefaultSim();
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails its test and ends in the usage text.
        if (a == "--sim" && i + 1 < argc)
            o.strSim = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            o.nRounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--baud" && i + 1 < argc)
            o.strBaud = argv[++i];
        else if (a == "--quick")
            o.bQuick = true;
        else
        {
            std::fprintf(stderr, "usage: %s [--sim PATH] [--rounds N] [--baud B] [--quick]\n",
                         argv[0]);
            return a == "--help" ? 0 : 2;
        }
    }

    std::printf("DRAXOComm against %s%s\n", o.strSim.c_str(),
                o.strBaud.empty() ? "" : (" at " + o.strBaud + " baud").c_str());
    {
        // The block ends the simulator before the silent wait is measured.
        std::vector<std::string> extra;
        if (!o.strBaud.empty())
            extra = {"--baud", o.strBaud};
        CSimChild sim(o.strSim, extra);
        if (!sim.IsReady())
            std::printf("  simulator not available: %s\n", sim.Error().c_str());
        else
        {
            // Lies in the simulator's temporary directory and is removed with it.
            const std::string file = sim.Dir() + "/bulk.hex";
            WriteFirmware(file, 125952);
            // Declared after the simulator and so destroyed first, while its peer is still
            // running.
            CSerialComm comm;
            if (UsePty(comm, sim.PtyLink()))
            {
                RoundTrips(comm, "pty", o.nRounds);
                BulkSend(comm, "pty", file);
            }
            UseTcp(comm, sim.TcpPort());
            RoundTrips(comm, "tcp", o.nRounds);
            BulkSend(comm, "tcp", file);
        }
    }
    SilentWait(o.bQuick);
    return 0;
}
