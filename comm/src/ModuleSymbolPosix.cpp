/*
 * Looks the name up with dlsym(), for handles from dlopen().
 */
#include "ModuleSymbol.h"

#include <dlfcn.h>

void* FindModuleSymbol(void* hModule, const char* pszName)
{
    return ::dlsym(hModule, pszName);
}
