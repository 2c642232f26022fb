#pragma once

// Each system has a SerialPort of its own, with the same constructor and transport calls.
#if defined(_WIN32)
#include "SerialPortWin32.h"
#else
#include "SerialPortPosix.h"
#endif
