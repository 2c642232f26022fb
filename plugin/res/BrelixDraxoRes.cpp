// Brelix_DRAXO_Res: the plug-in's texts in a library of their own, so that a translated copy can
// stand in for them.
#include "PluginStrings.h"

extern "C" __attribute__((visibility("default"))) const char* BrelixDraxoResString(unsigned nId)
{
    return FindPluginString(nId);
}
