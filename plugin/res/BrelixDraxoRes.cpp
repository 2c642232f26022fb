// Brelix_DRAXO_Res: the plug-in's texts in a library of their own, so that a translated copy can
// stand in for them.
#include "PluginStrings.h"

#if defined(_WIN32)
#define RES_EXPORT __declspec(dllexport)
#else
#define RES_EXPORT __attribute__((visibility("default")))
#endif

extern "C" RES_EXPORT const char* BrelixDraxoResString(unsigned nId)
{
    return FindPluginString(nId);
}
