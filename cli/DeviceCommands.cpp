// The device commands: ports, info, clear, transfer, read, compare, autozero, io, firmware.
#include "Commands.h"

CliCommandTable DeviceCommands()
{
    return {nullptr, 0};
}
