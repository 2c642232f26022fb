#pragma once
// The serial ports of this machine, for the communication setup and "zorve-cli ports".

#include <string>
#include <vector>

struct SSerialPort
{
    std::string strPath;        // "/dev/ttyUSB0", a "/dev/serial/by-id/..." link, or "COM3"
    std::string strDescription; // maker and model of a USB adapter, the driver, or "" when unknown
};

// Every tty that sysfs shows with a device behind it (real UARTs, USB and ACM adapters), sorted
// by path, followed by the /dev/serial/by-id links with the description of the port they point to.
// On Windows: the COM ports of the device manager with their friendly names, and those only the
// serial drivers announce, in the order of their numbers.
std::vector<SSerialPort> ListSerialPorts();
// The same over other roots ("/sys/class/tty", "/dev"), so tests can give it a fixture tree.
std::vector<SSerialPort> ListSerialPorts(const std::string& sysClassTty, const std::string& devDir);
