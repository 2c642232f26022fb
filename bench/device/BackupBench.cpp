// How close the backup read before a transfer comes to the line's own time, for a full project at
// 38400 baud against draxo-sim.
#include "BackupTransfer.h"
#include "PanelLink.h"
#include "ScriptedMessageService.h"
#include "SimBench.h"
#include "SimChild.h"
#include "TransferSequence.h"
#include "ZORVEApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace SimBench;

namespace
{
using Clock = std::chrono::steady_clock;

// Prints the texts of the message boxes the scripted service collected, since no user is there to
// see them.
void Failed(const CScriptedMessageService& messages, const char* what)
{
    std::printf("  %s failed:", what);
    for (const auto& box : messages.All())
        std::printf(" [%s]", box.text.c_str());
    std::printf("\n");
}

// Stops the transfer once the backup is saved: the device keeps its project, and the time and the
// line bytes up to then are the backup's.
class CAtBackup : public ISequenceObserver
{
public:
    CAtBackup(CBackupTransferSequence& sequence, std::string log)
        : m_sequence(sequence), m_strLog(std::move(log))
    {
    }
    // Runs inside the sequence's Run and ignores the other steps.
    void OnStepDone(int nStep) override
    {
        if (nStep != CBackupTransferSequence::STEP_BACKUP)
            return;
        // Taken before the log is read, so that parsing it does not count as backup time.
        took = std::chrono::duration<double>(Clock::now() - start).count();
        bytes = LineBytes(m_strLog);
        m_sequence.Cancel();
    }
    // Set by main just before Run, so the set-up is left out.
    Clock::time_point start;
    double took = 0;
    // Stays 0 when the backup step is never reached, which main takes as a failure.
    unsigned long bytes = 0;

private:
    // Not owned: the sequence must outlive this observer while Cancel can still be called.
    CBackupTransferSequence& m_sequence;
    std::string m_strLog;
};
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string sim = DefaultSim();
    int baud = 38400;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // The floor of 300 also catches text that atoi turns into 0, which would make the line
        // time a division by zero.
        if (a == "--sim" && i + 1 < argc)
            sim = argv[++i];
        else if (a == "--baud" && i + 1 < argc)
            baud = std::max(300, std::atoi(argv[++i]));
        else
        {
            std::fprintf(stderr, "usage: %s [--sim PATH] [--baud B]\n", argv[0]);
            return a == "--help" ? 0 : 2;
        }
    }
    CScriptedMessageService messages;
    theApp.SetMessageService(&messages);
    // The process number keeps runs at the same time apart.
    const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                       ("zorve-backup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    // Both simulators get this path, which is how the project filled in by the first reaches the
    // second.
    const std::string state = (work / "memory").string();
    const std::string log = (work / "frames.log").string();

    BuildFullProject();
    std::printf("Project of %d programs, %u bytes (limit %u)\n", theApp.m_programs.GetCount(),
                theApp.GetProjectSize(), MAX_PROJECT_SIZE);
    int result = 0;
    {
        // Filled without pacing; the paced simulator below starts from the same memory.
        CSimChild fill(sim, {"--state", state});
        // Declared after the simulator, so the link goes first. The block then waits for the
        // process to end before another one opens the same state.
        CPanelLink link;
        PointAtPty(link, fill.PtyLink());
        CTransferSequence transfer(link);
        // A simulator that is not ready fails here without a transfer being tried.
        if (!fill.IsReady() || transfer.Run() != ESequenceResult::Succeeded)
        {
            Failed(messages, "filling the device");
            result = 1;
        }
    }
    if (result == 0)
    {
        CSimChild child(sim, {"--baud", std::to_string(baud), "--state", state, "--log", log});
        CPanelLink link;
        PointAtPty(link, child.PtyLink());
        CBackupTransferSequence backup(link);
        // Inside the work directory, so the backup goes away with it; its size must be read before
        // that.
        backup.SetBackupFolder((work / "backups").string());
        CAtBackup observer(backup, log);
        backup.SetObserver(&observer);
        observer.start = Clock::now();
        // The result is not looked at, because the observer cancels the run on purpose. The backup
        // file and the byte count show whether the backup was finished.
        backup.Run();
        if (backup.GetBackupFile().empty() || observer.bytes == 0)
        {
            Failed(messages, "backup read");
            result = 1;
        }
        else
        {
            // Ten bits for each byte: at 38400 baud the line carries 3840 bytes a second, so 38400
            // bytes take 10 s.
            const double line = observer.bytes * 10.0 / baud;
            std::printf(
                "Backup read at %d baud (pty): %.2f s for %lu line bytes, line time "
                "%.2f s, ratio %.3f (goal <= 1.03); backup file %ju bytes\n",
                baud, observer.took, observer.bytes, line, observer.took / line,
                static_cast<std::uintmax_t>(std::filesystem::file_size(backup.GetBackupFile())));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    // theApp outlives `messages`, so it must let go of the pointer before main returns.
    theApp.SetMessageService(nullptr);
    return result;
}
