// How close a transfer and a read of a full project come to the line's own time, and how many
// I/O readings a second the monitor gets, against draxo-sim.
#include "IOMonitor.h"
#include "PanelLink.h"
#include "ReadSequence.h"
#include "ScriptedMessageService.h"
#include "SimBench.h"
#include "SimChild.h"
#include "TransferSequence.h"
#include "ZORVEApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace SimBench;

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Opening with trunc empties the file, and the temporary closes it at once. Done before each paced
// measurement, so that LineBytes counts the bytes of that one alone.
void Truncate(const std::string& path)
{
    std::ofstream(path, std::ios::trunc);
}

// Takes the port from the child, so the child must be ready; before that the port is 0.
void UseTcp(CPanelLink& link, const CSimChild& sim)
{
    SPortName portName;
    portName.eKind = EPortKind::Tcp;
    portName.strHost = "127.0.0.1";
    portName.wTcpPort = sim.TcpPort();
    link.ApplyPortName(portName);
}

// Runs both directions over whichever port the link points at. Each time is written only after its
// sequence succeeds, so on a false result `transfer` may be new while `read` still holds the old
// value; callers print neither then.
bool TransferAndRead(CPanelLink& link, double& transfer, double& read)
{
    // Rebuilt before the clock starts, so each call sends the same full project and building it is
    // not timed.
    BuildFullProject();
    auto t0 = Clock::now();
    CTransferSequence t(link);
    if (t.Run() != ESequenceResult::Succeeded)
        return false;
    transfer = Seconds(Clock::now() - t0);
    // The clock starts again, so the read does not include the transfer.
    t0 = Clock::now();
    CReadSequence r(link);
    if (r.Run() != ESequenceResult::Succeeded)
        return false;
    read = Seconds(Clock::now() - t0);
    return true;
}

// Shows why a sequence stopped: the scripted service kept the texts that would have been message
// boxes.
void Failed(const CScriptedMessageService& messages, const char* what)
{
    std::printf("  %s failed:", what);
    for (const auto& box : messages.All())
        std::printf(" [%s]", box.text.c_str());
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string sim = DefaultSim();
    int baud = 38400;
    double monitorSeconds = 3.0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // A value is taken only if one follows; otherwise the option counts as unknown. Rates
        // below 300, and text read as 0, become 300.
        if (a == "--sim" && i + 1 < argc)
            sim = argv[++i];
        else if (a == "--baud" && i + 1 < argc)
            baud = std::max(300, std::atoi(argv[++i]));
        else if (a == "--quick")
            monitorSeconds = 1.0;
        else
        {
            std::fprintf(stderr, "usage: %s [--sim PATH] [--baud B] [--quick]\n", argv[0]);
            return a == "--help" ? 0 : 2;
        }
    }
    CScriptedMessageService messages;
    theApp.SetMessageService(&messages);

    BuildFullProject();
    std::printf("Project of %d programs, %u bytes (limit %u)\n", theApp.m_programs.GetCount(),
                theApp.GetProjectSize(), MAX_PROJECT_SIZE);

    {
        // Named after the process, so two runs do not write to the same log.
        const std::string log = (std::filesystem::temp_directory_path() /
                                 ("zorve-device-bench-" + std::to_string(::getpid()) + ".log"))
                                    .string();
        CSimChild child(sim, {"--baud", std::to_string(baud), "--log", log});
        if (!child.IsReady())
        {
            std::printf("simulator not available: %s\n", child.Error().c_str());
            return 1;
        }
        CPanelLink link;
        PointAtPty(link, child.PtyLink());
        // About 0.26 ms at 38400 baud, with ten bits on the line for each byte.
        const double byteSeconds = 10.0 / baud;

        BuildFullProject();
        // Emptied just before the clock starts, so that the bytes and the time cover the same
        // span.
        Truncate(log);
        auto t0 = Clock::now();
        CTransferSequence transfer(link);
        if (transfer.Run() != ESequenceResult::Succeeded)
            Failed(messages, "transfer");
        else
        {
            // The time is taken before the log is parsed, which would otherwise lengthen it.
            const double took = Seconds(Clock::now() - t0);
            const unsigned long bytes = LineBytes(log);
            // A ratio of 1 means the line was never idle; 10.3 s for bytes that need 10 s gives
            // 1.03.
            std::printf("Transfer at %d baud (pty): %.2f s for %lu line bytes, line time %.2f s, "
                        "ratio %.3f (goal <= 1.03)\n",
                        baud, took, bytes, bytes * byteSeconds, took / (bytes * byteSeconds));
        }
        Truncate(log);
        t0 = Clock::now();
        // Runs even if the transfer failed, and then reads whatever the device holds.
        CReadSequence read(link);
        if (read.Run() != ESequenceResult::Succeeded)
            Failed(messages, "read");
        else
        {
            const double took = Seconds(Clock::now() - t0);
            const unsigned long bytes = LineBytes(log);
            std::printf("Read at %d baud (pty):     %.2f s for %lu line bytes, line time %.2f s, "
                        "ratio %.3f (goal <= 1.03)\n",
                        baud, took, bytes, bytes * byteSeconds, took / (bytes * byteSeconds));
        }

        Truncate(log);
        CIOMonitor monitor(link);
        // No pause between readings, so the line sets the pace and not the timer.
        monitor.SetMinimumInterval(std::chrono::milliseconds(0));
        // Ends the monitor from inside its own Run, which keeps main busy meanwhile. The time is
        // checked only when a reading arrives, so the run goes on slightly past `end` and the last
        // reading still counts.
        struct CStopper : IIOMonitorObserver
        {
            CIOMonitor* pMonitor = nullptr;
            Clock::time_point end;
            void OnReading(const IOStatus&) override
            {
                if (Clock::now() >= end)
                    pMonitor->Stop();
            }
        } stopper;
        stopper.pMonitor = &monitor;
        monitor.SetObserver(&stopper);
        link.SetThroughMaster(false);
        t0 = Clock::now();
        // The seconds are a double and must be cast to the clock's whole ticks. Both `end` and
        // `pMonitor` have to be set before Run, as the first reading already uses them.
        stopper.end = t0 + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(monitorSeconds));
        // Without a reading nothing is printed, as the figures below divide by their number.
        if (monitor.Run() != ESequenceResult::Succeeded)
            Failed(messages, "monitor");
        else if (monitor.GetReadings() > 0)
        {
            // Measured up to now and not taken from `monitorSeconds`, because the last reading
            // ends after the deadline.
            const double took = Seconds(Clock::now() - t0);
            const unsigned long bytes = LineBytes(log);
            // Requests and replies together: at 40 bytes a reading, 3840 bytes a second allow at
            // most 96 readings.
            const double perReading = static_cast<double>(bytes) / monitor.GetReadings();
            std::printf("I/O monitor at %d baud, interval 0: %.1f readings/s; the line carries at "
                        "most %.1f/s (%.0f bytes a reading)\n",
                        baud, monitor.GetReadings() / took, 1.0 / (perReading * byteSeconds),
                        perReading);
        }
        std::filesystem::remove(log);
    }

    {
        // A second simulator without --baud or --log, so these figures show the program's own
        // overhead and there is no line time to compare with.
        CSimChild child(sim, {});
        if (!child.IsReady())
        {
            std::printf("simulator not available: %s\n", child.Error().c_str());
            return 1;
        }
        CPanelLink link;
        UseTcp(link, child);
        double transfer = 0;
        double read = 0;
        if (TransferAndRead(link, transfer, read))
            std::printf("TCP loopback, no pacing: transfer %.3f s, read %.3f s (goal < 1 s each)\n",
                        transfer, read);
        else
            Failed(messages, "TCP transfer and read");
        // The same link moves to the pseudo-terminal of the same simulator, so the two results
        // differ by the kind of port.
        PointAtPty(link, child.PtyLink());
        if (TransferAndRead(link, transfer, read))
            std::printf("pty, no pacing:          transfer %.3f s, read %.3f s\n", transfer, read);
        else
            Failed(messages, "pty transfer and read");
    }
    // `messages` is local to main, so theApp must not keep its address.
    theApp.SetMessageService(nullptr);
    return 0;
}
