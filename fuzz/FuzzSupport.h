#pragma once
// What every fuzz target needs: theApp with silent services and a fresh project per input.

#include <cstddef>
#include <cstdint>

// Installs the silent services (once) and resets the whole project, its information included.
void FuzzResetProject();
// Builds every program's device image and sends it to a recording sink, as a transfer would;
// a loaded project must never make that misbehave.
void FuzzBuildImages();
