#pragma once
// The communication setup without its window: the values it edits, their checks, the port
// choices and what OK does. The window shows these values and forwards the user's edits.

#include "PanelLink.h"
#include "PortList.h"

#include <string>
#include <vector>

class CCommSetupModel
{
public:
    // Port choices: index 0 .. 3 = COM1 .. COM4, 4 = Ethernet.
    static constexpr int ETHERNET_INDEX = 4;

    // Takes the link's current settings.
    explicit CCommSetupModel(CPanelLink& link = ThePanelLink());

    // The group list ("0" .. "15") and the port names ("COM1" .. "COM4", "Ethernet").
    static std::vector<std::string> GroupChoices();
    static std::vector<std::string> PortChoices();
    // The serial ports of this machine, for the device-path field.
    static std::vector<SSerialPort> SerialPorts() { return ListSerialPorts(); }

    // -1 when the link's group matches no list item (nothing selected).
    int m_nGroupIndex = -1;
    std::string m_strUnit;     // as typed
    int m_nPortIndex = 0;
    std::string m_strDevicePath; // what the selected COM port opens; empty for the usual one
    std::string m_strIP;
    std::string m_strEthernetPort;

    // True when the Ethernet fields apply (the port choice is Ethernet).
    bool IsEthernet() const { return m_nPortIndex == ETHERNET_INDEX; }

    // OK: checks every value (the first refusal is shown, its field named in GetFailedField) and
    // writes the settings into the link; the project counts as modified, so that saving it
    // stores the settings. False leaves the link unchanged.
    enum class EField
    {
        None,
        Group,
        Unit,
        DevicePath,
        IP,
        EthernetPort,
    };
    bool Apply();
    EField GetFailedField() const { return m_eFailed; }
    // Apply, then store the "COM Settings" at once: they are this computer's, not the
    // project's, and must not wait for a save.
    bool ApplyAndSave();

private:
    bool Refuse(EField field, const std::string& strText);

    CPanelLink& m_link;
    EField m_eFailed = EField::None;
};
