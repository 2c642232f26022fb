#pragma once

// The whole public interface of the DRAXOComm device-link library.
#include "DRAXOComm/CommDefs.h"
#include "DRAXOComm/CommStrings.h"
#include "DRAXOComm/FirmwareFile.h"
#include "DRAXOComm/SerialComm.h"
#include "DRAXOComm/Settings.h"
#include "DRAXOComm/TextProgressCtrl.h"
#include "DRAXOComm/Transport.h"
