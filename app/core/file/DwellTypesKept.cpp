/*
 * Builds the warning text by walking the channels beyond the file's 16 in each program; a program
 * adds a line only if one of them differs from the default, and without such lines the result is
 * empty.
 */
#include "DwellTypesKept.h"

#include "ProgramList.h"
#include "TextUtil.h"
#include "file/FileTexts.h"

namespace
{
// The file writes one dwell-type byte for each compensated output, channels 1 to 16.
constexpr int FILE_DWELL_CHANNELS = 16;
} // namespace

std::string DwellTypesNotKept(const CProgramList& programs)
{
    std::string lost;
    for (int i = 0; i < programs.GetCount(); ++i)
    {
        const CProgram* program = programs.GetAt(i);
        std::string channels;
        // Index 16 is channel 17; differing types at indexes 16 and 19 give "17, 20".
        for (int c = FILE_DWELL_CHANNELS; c < static_cast<int>(MAX_CHANNELS); ++c)
        {
            if (program->GetDwellType(c) == DwellAngleOnAngleOff)
                continue;
            channels += (channels.empty() ? "" : ", ") + std::to_string(c + 1);
        }
        if (!channels.empty())
            lost += "\n" + StrFormat(FileText::DwellTypesLostLine, program->GetNumber(),
                                     program->GetName().c_str(), channels.c_str());
    }
    return lost.empty() ? std::string() : FileText::DwellTypesLost + lost;
}
