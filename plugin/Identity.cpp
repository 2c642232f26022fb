// The plug-in's identity, exported as data for the host.
#include "Brelix_DRAXO.h"

#include "PluginStrings.h"

namespace
{
std::string BuildPlcName()
{
    // The third text is empty, which leaves two spaces before the dash.
    return std::string(PluginText::kManufacturer) + " " + PluginText::kModel + " " +
           PluginText::kThirdText + PluginText::kRevision;
}
} // namespace

extern "C"
{
    const std::uint8_t Plc_Mfg_Code = 20;
    const std::uint8_t Plc_Model_Code = 4;
    const std::uint8_t Plc_Protocol_code = 0;
    const std::string Plc_Name = BuildPlcName();
}
