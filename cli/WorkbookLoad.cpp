#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "ProjectIo.h"
#include "WorkbookPrint.h"
#include "ZORVEApp.h"

#include <cstdio>

namespace WorkbookPrint
{
bool LoadProject(const char* command, const std::string& path)
{
    std::string error;
    std::vector<std::string> warnings;
    if (auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService()))
        messages->Clear();
    if (!ProjectIo::Load(path, error, warnings))
    {
        std::fprintf(stderr, "zorve-cli %s: %s\n", command, error.c_str());
        return false;
    }
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, warning.c_str());
    return warnings.empty();
}
} // namespace WorkbookPrint
