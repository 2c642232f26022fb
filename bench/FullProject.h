#pragma once
// What the benchmarks of file work share: a project filled to just below the device's limit, and
// message boxes that answer by themselves but keep the last text for a failure report.

#include "Limits.h"
#include "MessageService.h"
#include "ZORVEApp.h"

#include <string>

namespace BenchProject
{
class CQuietMessages : public IMessageService
{
public:
    int MessageBox(const std::string& text, unsigned flags) override
    {
        m_last = text;
        return DefaultAnswer(flags);
    }
    std::string m_last;
};

// Programs of 256 setpoints with four compensated outputs until the next one no longer fits: the
// project ends a few bytes below MAX_PROJECT_SIZE. The project information is left as it is.
inline void FillProject(const std::string& description)
{
    theApp.ResetProject();
    for (uint32_t number = 1;; ++number)
    {
        CProgram program;
        program.SetNumber(number);
        program.SetName("Program " + std::to_string(number));
        program.SetDescription(description);
        for (int output = 0; output < 4; ++output)
        {
            program.SetSpeedComp(true, output);
            program.SetSpeedCompOn(-10 - output, output);
            program.SetSpeedCompOff(5 + output, output);
        }
        if (!theApp.m_programs.AddProgram(program))
            return;
        CProgram* stored = theApp.m_programs.GetAt(theApp.m_programs.GetCount() - 1);
        for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
        {
            const uint32_t channel = 1 + i % MAX_CHANNELS;
            const uint32_t on = (i * 7) % 300;
            if (!stored->AddSetPoint(CSetPoint(channel, on, on + 40)))
                return;
        }
    }
}
} // namespace BenchProject
