/*
 * Translates error codes into the ids of the messages shown to the user.
 */
#include "AddressErrors.h"

#include "PluginStrings.h"

unsigned AddressErrorMessageId(int nError)
{
    switch (nError)
    {
    case ADDRESS_ERR_UNIT:
        return IDS_INVALID_UNIT;
    case ADDRESS_ERR_TYPE:
        return IDS_INVALID_ADDRESS_TYPE;
    case ADDRESS_ERR_BIT:
        return IDS_INVALID_BIT;
    case ADDRESS_ERR_MISMATCH:
        return IDS_TYPE_MISMATCH;
    case ADDRESS_ERR_NOT_EVEN:
        return IDS_NOT_EVEN_ALIGNED;
    case ADDRESS_ERR_NOT_ODD:
        return IDS_NOT_ODD_ALIGNED;
    default:
        return IDS_INVALID_ADDRESS;
    }
}

unsigned NumberErrorMessageId(int nCode)
{
    if (nCode < 1 || nCode > 8)
        return 0;
    // Relies on the eight number messages having consecutive ids in code order: code 1 gives
    // IDS_NUMBER_NOT_ENTERED itself, code 8 the id seven above it.
    return IDS_NUMBER_NOT_ENTERED + static_cast<unsigned>(nCode - 1);
}
