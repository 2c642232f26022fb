/*
 * Wraps the Windows module calls for the check and locates the default plug-in beside the running
 * executable.
 */
#include "HostModule.h"

#include <windows.h>

namespace HostModule
{
std::string DefaultPluginPath()
{
    char path[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    // A truncated path returns the full buffer size, so that case also falls back to the bare
    // name.
    if (n == 0 || n >= sizeof path)
        return "Brelix_DRAXO.dll";
    std::string strExe(path, n);
    return strExe.substr(0, strExe.find_last_of("\\/") + 1) + "Brelix_DRAXO.dll";
}

void* Open(const std::string& strPath)
{
    // Its own folder first for what the plug-in imports (Vantil.dll, the C++ run time).
    return ::LoadLibraryExA(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* Find(void* hModule, const char* pszName)
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(hModule), pszName));
}

void* FindInVantil(void*, const char* pszName)
{
    // Takes no reference, so there is nothing to free; it gives null when Vantil is not loaded.
    const HMODULE hVantil = ::GetModuleHandleA("Vantil.dll");
    return hVantil != nullptr ? Find(hVantil, pszName) : nullptr;
}

void Close(void* hModule)
{
    ::FreeLibrary(static_cast<HMODULE>(hModule));
}

std::string LastError()
{
    // Holds the calling thread's latest error, so call this directly after the failure.
    return "system error " + std::to_string(::GetLastError());
}
} // namespace HostModule
