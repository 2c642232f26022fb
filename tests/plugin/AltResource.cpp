// A translated resource library for the tests: it replaces some texts and lacks the others.
#include "PluginStrings.h"

extern "C" __attribute__((visibility("default"))) const char* BrelixDraxoResString(unsigned nId)
{
    switch (nId)
    {
    case IDS_INVALID_ADDRESS_TYPE:
        return "Fehler T02_2:  Falscher Adresstyp.";
    case IDS_NO_COMM_PARAMETERS:
        return "ZORVE braucht keine Verbindungsparameter.";
    default:
        return nullptr;
    }
}
