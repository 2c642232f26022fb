#pragma once
// What a restore of a backup sends: the DRAXO's own images kept beside it when they are there
// and still belong to it (so the device gets back exactly what it held), else the project file
// as any transfer sends it. The open project is not touched either way.

#include "BackupProject.h"
#include "TransferPlan.h"

#include <string>

// The requests that write these images back, each program cut into blocks as a transfer cuts
// it. False with `error` when an image cannot be cut (its setpoint count does not fit its size).
bool BuildImagesPlan(const SDeviceImages& images, STransferPlan& plan, std::string& error);

// The plan for sending the project file at `path`; `bExact` tells whether it is made of the
// device's own images. False with `error` when the file cannot be read or sent.
bool BuildFilePlan(const std::string& path, STransferPlan& plan, bool& bExact, std::string& error);
