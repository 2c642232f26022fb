/*
 * Asks the dynamic loader which file holds this code, derives the plug-in's folder from that path,
 * and opens or queries text libraries through plain handles.
 */
#include "ResourceLibrary.h"

#include "PluginStrings.h"

#include <dlfcn.h>

namespace
{
// Any function of the plug-in does; this one tells dladdr which file holds our code.
void Anchor() {}

std::string OwnFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Anchor), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}
} // namespace

namespace ResourceLibrary
{
std::string PluginFolder()
{
    const std::string strFile = OwnFile();
    const std::size_t nSlash = strFile.rfind('/');
    if (nSlash == std::string::npos)
        return {};
    // Keeps the slash, so a file name can be appended directly: "/a/b.so" gives "/a/".
    return strFile.substr(0, nSlash + 1);
}

void* OpenOwn()
{
    const std::string strFile = OwnFile();
    if (strFile.empty())
        return nullptr;
    // RTLD_NOLOAD maps nothing new but still raises the reference count, so a handle from here
    // needs its own Close.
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
    // A library without this entry point counts as one that has no texts, not as an error.
    void* pEntry = dlsym(hModule, kResourceStringEntry);
    if (pEntry == nullptr)
        return nullptr;
    return reinterpret_cast<PFN_ResourceString>(pEntry)(nId);
}
} // namespace ResourceLibrary
