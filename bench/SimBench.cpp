/*
 * Builds the project in theApp, finds the simulator and adds up its frame log for the benchmarks
 * that go through CPanelLink. The helpers share no state except theApp, whose old project is lost.
 * LineBytes reads the log as it stands, so callers take their time first.
 */
#include "SimBench.h"

#include "PanelLink.h"
#include "PortName.h"
#include "ZORVEApp.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace SimBench
{
void BuildFullProject()
{
    theApp.ResetProject();
    std::uint32_t number = 1;
    // Sizes run 256, 128, 64, 32, 16, 8, then 7 down to 0, each repeated until a program is
    // refused; the refused number is used again.
    for (int setPoints = 256; setPoints >= 0;
         setPoints = setPoints > 8 ? setPoints / 2 : setPoints - 1)
    {
        for (;;)
        {
            CProgram program;
            program.SetNumber(number);
            program.SetName("P" + std::to_string(number));
            for (int c = 0; c < 32; ++c)
                program.SetDwellType(1, c);
            for (int i = 0; i < setPoints; ++i)
            {
                // Index 33 gives 2, 40 and 49, so setpoints with the same first value never
                // overlap.
                const auto on = static_cast<std::uint32_t>(i / 32 * 40);
                program.AddSetPoint(CSetPoint(static_cast<std::uint32_t>(i % 32 + 1), on, on + 9));
            }
            if (!theApp.CanAdd(program.GetImageSize()) || !theApp.m_programs.AddProgram(program))
                break;
            ++number;
        }
    }
}

std::string DefaultSim()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return (self.parent_path() / "draxo-sim").string();
    return "draxo-sim";
}

void PointAtPty(CPanelLink& link, const std::string& device)
{
    SPortName portName;
    portName.eKind = EPortKind::Device;
    portName.strDevice = device;
    link.ApplyPortName(portName);
}

unsigned long LineBytes(const std::string& log)
{
    std::ifstream in(log);
    unsigned long total = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string seconds, endpoint, direction;
        words >> seconds >> endpoint >> direction;
        if (direction != "rx" && direction != "tx")
            continue;
        // "0.5 pty rx 02 41 # note" counts 2.
        for (std::string word; words >> word && word != "#";)
            if (word.size() == 2)
                ++total;
    }
    return total;
}
} // namespace SimBench
