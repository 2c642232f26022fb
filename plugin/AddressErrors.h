// Reasons an address is refused, and the messages that tell the user.
#pragma once

enum AddressError : int
{
    ADDRESS_OK = 0,
    ADDRESS_ERR_UNIT = 1,
    ADDRESS_ERR_TYPE = 2,
    ADDRESS_ERR_ADDRESS = 3,
    ADDRESS_ERR_BIT = 4,
    ADDRESS_ERR_MISMATCH = 5,
    ADDRESS_ERR_NOT_EVEN = 6,
    ADDRESS_ERR_NOT_ODD = 7,
};

// The message id for an address error; unknown errors read as an invalid address.
unsigned AddressErrorMessageId(int nError);

// The message id for a number parser's error code 1 to 8, or 0 for any other code.
unsigned NumberErrorMessageId(int nCode);
