#pragma once

// Each system has a TcpTransport of its own, with the same constructor and transport calls.
#if defined(_WIN32)
#include "TcpTransportWin32.h"
#else
#include "TcpTransportPosix.h"
#endif
