/*
 * Looks the name up with GetProcAddress(), for handles from LoadLibrary().
 */
#include "ModuleSymbol.h"

#include <windows.h>

void* FindModuleSymbol(void* hModule, const char* pszName)
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(hModule), pszName));
}
