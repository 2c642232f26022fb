#pragma once

// The address of an exported name in a loaded library (dlopen() or LoadLibrary() handle), or null.
void* FindModuleSymbol(void* hModule, const char* pszName);
