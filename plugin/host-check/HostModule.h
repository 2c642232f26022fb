// Loading the plug-in the host's way on each system: dlopen/dlsym, or LoadLibrary/GetProcAddress.
#pragma once

#include <string>

namespace HostModule
{
// Brelix_DRAXO.so (.dll) in the folder of host-check itself.
std::string DefaultPluginPath();
// Null on failure, with the reason in LastError().
void* Open(const std::string& strPath);
void* Find(void* hModule, const char* pszName);
// An entry point of Vantil, which the plug-in brought in: found through the plug-in's handle on
// POSIX (dlsym searches its dependencies), in the loaded Vantil.dll on Windows.
void* FindInVantil(void* hPlugin, const char* pszName);
void Close(void* hModule);
std::string LastError();
} // namespace HostModule
