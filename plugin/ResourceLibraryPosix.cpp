#include "ResourceLibrary.h"

#include "PluginStrings.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace
{
// Any function of the plug-in does; this one tells dladdr which file holds our code.
void Anchor() {}

// The plug-in's file as an absolute path; empty when unknown. dladdr reports the path as the host
// gave it, so a relative one is completed with the folder the host was working in at that moment.
std::string OwnFileAtLoad()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Anchor), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return {};
    std::string strFile = info.dli_fname;
    if (strFile.front() == '/')
        return strFile;
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error)
        return {};
    return (cwd / strFile).string();
}

// Taken while the library is being loaded: by the time the host asks for the resource library it
// may work in a project folder, and a library of the same name there must never be taken for ours.
const std::string g_strOwnFile = OwnFileAtLoad();

const std::string& OwnFile()
{
    return g_strOwnFile;
}
} // namespace

namespace ResourceLibrary
{
std::string PluginFolder()
{
    const std::string& strFile = OwnFile();
    const std::size_t nSlash = strFile.rfind('/');
    if (nSlash == std::string::npos)
        return {};
    return strFile.substr(0, nSlash + 1);
}

void* OpenOwn()
{
    const std::string& strFile = OwnFile();
    if (strFile.empty())
        return nullptr;
    return dlopen(strFile.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

void* OpenResource()
{
    const std::string strFolder = PluginFolder();
    if (strFolder.empty())
        return nullptr;
    const std::string strPath = strFolder + PluginText::kResourceFile;
    return dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void Close(void* hModule)
{
    if (hModule != nullptr)
        dlclose(hModule);
}

const char* StringFrom(void* hModule, unsigned nId)
{
    if (hModule == nullptr)
        return nullptr;
    void* pEntry = dlsym(hModule, kResourceStringEntry);
    if (pEntry == nullptr)
        return nullptr;
    return reinterpret_cast<PFN_ResourceString>(pEntry)(nId);
}
} // namespace ResourceLibrary
