/*
 * Wraps the dlopen family for the check and locates the default plug-in beside the running
 * executable through /proc.
 */
#include "HostModule.h"

#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace HostModule
{
std::string DefaultPluginPath()
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return "Brelix_DRAXO.so";
    // readlink adds no terminating zero, so the length comes from its result.
    std::string strExe(path.data(), static_cast<std::size_t>(n));
    // "/t/host-check" becomes "/t/Brelix_DRAXO.so".
    return strExe.substr(0, strExe.rfind('/') + 1) + "Brelix_DRAXO.so";
}

void* Open(const std::string& strPath)
{
    return dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* Find(void* hModule, const char* pszName)
{
    return dlsym(hModule, pszName);
}

void* FindInVantil(void* hPlugin, const char* pszName)
{
    return dlsym(hPlugin, pszName);
}

void Close(void* hModule)
{
    dlclose(hModule);
}

std::string LastError()
{
    // dlerror clears the error as it reports it, so a second call returns an empty text.
    const char* pszError = dlerror();
    return pszError != nullptr ? pszError : "";
}
} // namespace HostModule
