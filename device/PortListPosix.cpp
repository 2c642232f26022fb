/*
 * Supplies the system's real directories to the overload taking two roots.
 */
#include "PortList.h"

std::vector<SSerialPort> ListSerialPorts()
{
    return ListSerialPorts("/sys/class/tty", "/dev");
}
