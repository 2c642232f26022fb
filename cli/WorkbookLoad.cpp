/*
 * Loads a project file into theApp for both the export and the print command, printing the reason
 * itself when it fails, so callers only return a failure status.
 */
#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "ProjectIo.h"
#include "StandardStreams.h"
#include "WorkbookPrint.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <cstdio>

namespace WorkbookPrint
{
bool LoadProject(const char* command, const std::string& path)
{
    std::string error;
    std::vector<std::string> warnings;
    // Messages left from before must not be mistaken for ones about this file.
    if (auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService()))
        messages->Clear();
    CStagedInput input;
    if (!input.Open(path, CProjectFile::MaxFileSize, error))
    {
        std::fprintf(stderr, "zorve-cli %s: %s\n", command, error.c_str());
        return false;
    }
    if (!ProjectIo::Load(input.Path(), error, warnings))
    {
        std::fprintf(stderr, "zorve-cli %s: %s\n", command, input.Shown(error).c_str());
        return false;
    }
    // A damaged file is refused: the message that says so is the error the command ends with.
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Error,
                     input.Shown(warning).c_str());
    // A load that succeeded with warnings still counts as refused: one warning is enough to return
    // false.
    return warnings.empty();
}
} // namespace WorkbookPrint
