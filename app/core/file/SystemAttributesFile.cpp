// Section 2 of the project file: the system-attributes image, byte for byte the device's.

#include "SystemAttributes.h"

#include <algorithm>

uint32_t CSystemAttributes::WriteFile(CByteWriter& out) const
{
    const size_t start = out.Size();
    EncodeImage(out);
    return static_cast<uint32_t>(out.Size() - start);
}

bool CSystemAttributes::ReadFile(CByteReader& in)
{
    const size_t start = in.Tell();
    uint32_t length = 0;
    if (!in.ReadU32(length))
        return false;
    // The image has one length; any other value means the section cannot be trusted, nor can the
    // position of the programs behind it.
    if (length != SYSATTR_IMAGE_SIZE)
    {
        in.Seek(start);
        return false;
    }
    const size_t available = std::min<size_t>(SYSATTR_IMAGE_SIZE, in.Remaining() + 4);
    DecodeImage(in.Data() + start, available);
    in.Seek(start + available);
    return available == SYSATTR_IMAGE_SIZE;
}
