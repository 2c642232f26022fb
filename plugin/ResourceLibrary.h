// Finding and opening the libraries that carry the plug-in's texts.
#pragma once

#include <string>

namespace ResourceLibrary
{
// The folder the plug-in was loaded from, with a trailing slash; empty when unknown.
std::string PluginFolder();

// A counted handle of the plug-in itself, which is loaded already; nullptr on failure. Closing it
// gives back only this reference, so the host's own stays and the plug-in is never unloaded by it.
void* OpenOwn();

// Loads the resource library from the plug-in's folder (never from a search path); nullptr on
// failure.
void* OpenResource();

void Close(void* hModule);

// The text a library carries for a message id, or nullptr when it has none.
const char* StringFrom(void* hModule, unsigned nId);
} // namespace ResourceLibrary
