/*
 * Defines the destructors of two interface classes out of line, in one place.
 */
#include "DRAXOComm/Transport.h"
#include "DRAXOComm/TextProgressCtrl.h"

CTransport::~CTransport() = default;
CTextProgressCtrl::~CTextProgressCtrl() = default;
