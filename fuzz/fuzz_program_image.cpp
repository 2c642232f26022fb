// CProgram::DecodeImage on arbitrary bytes, as a reply from a device could hand them over. The
// first byte sets the value width and one channel's ModZ input, so both record widths and the
// one-setpoint rule of ModZ channels are reached; the rest is the image.
#include "FuzzSupport.h"
#include "ZORVEApp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzResetProject();
    const uint8_t selector = data[0];
    theApp.m_sysAttr.SetWideValues(selector & 1u);
    theApp.m_sysAttr.SetModZInput((selector >> 1) & 3u, (selector >> 3) & 31);

    CProgram program;
    if (!program.DecodeImage(data + 1, size - 1))
        return 0;
    if (program.CanBuildImage())
    {
        ByteString image;
        program.EncodeImage(image);
        CProgram again;
        again.DecodeImage(image);
    }
    return 0;
}
