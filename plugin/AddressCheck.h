// Checking an address text against the register map, and writing the text of an address back.
#pragma once

#include "Brelix_DRAXO.h"

#include <cstdint>
#include <string>

class CVantil;

struct SAddressCheck
{
    int nError = 0;              // an AddressError
    unsigned nNumberMessage = 0; // a number parser's message to show before the error, or 0
    TagAddress address{};        // valid when nError is 0
    std::int32_t nAccess = 0;
    std::int32_t nDiscrete = 0;
};

SAddressCheck CheckAddress(const std::string& strAddress, bool bWordTag, const CVantil& vantil);

// Writes "R<register>[/<bit>]" with its zero into szText; returns an AddressError.
int RebuildAddressText(const TagAddress& address, char (&szText)[BRELIX_DRAXO_ADDRESS_TEXT_SIZE]);
