/*
 * Turns the typed communication settings into checked values and moves them into the link. The
 * constructor copies the link into editable fields, and Apply checks these in order, keeps
 * converted values in locals and writes to the link after the last check has passed. ApplyAndSave
 * adds the storing of the settings on this computer. Refusals all go through Refuse, which records
 * the field so that the window can point to it.
 */
#include "CommSetup.h"

#include "DeviceTexts.h"
#include "MessageService.h"
#include "RangeCheck.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#if defined(_WIN32)
#include <ws2tcpip.h>
// Win32's profile functions are macros of the same names as theApp's.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#else
#include <arpa/inet.h>
#endif
#include <cctype>
#include <cstring>
#include <ctime>

namespace
{
std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast is needed because isspace is undefined for negative char values, such as accented
    // letters can have. A text of blanks alone gives an empty string.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool AllDigits(const std::string& text)
{
    // Nine digits at most, since 999999999 still fits a 32-bit int and a longer number might
    // overflow in the conversion. Signs and empty text are refused as well.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

CCommSetupModel::CCommSetupModel(CPanelLink& link) : m_link(link)
{
    // An out-of-range group becomes -1, which Apply refuses until the user picks one.
    m_nGroupIndex = link.m_byGroup <= CPanelLink::MAX_GROUP ? link.m_byGroup : -1;
    m_strUnit = IntText(link.m_wUnit);
    // The link counts ports from 1 and the list from 0, so port 3 is index 2, which is COM3. Apply
    // adds the 1 back.
    m_nPortIndex = link.m_byPort >= 1 && link.m_byPort <= CPanelLink::PORT_ETHERNET
                       ? link.m_byPort - 1
                       : 0;
    m_strDevicePath = link.m_strDevicePath;
    m_strIP = link.m_strIP;
    m_strEthernetPort = IntText(link.m_wEthernetPort);
}

std::vector<std::string> CCommSetupModel::GroupChoices()
{
    // Each item's position equals its group number, which lets Apply store the index directly as
    // the group.
    std::vector<std::string> items;
    for (int g = 0; g <= CPanelLink::MAX_GROUP; ++g)
        items.push_back(IntText(g));
    return items;
}

std::vector<std::string> CCommSetupModel::PortChoices()
{
    // The order is fixed by the index: Ethernet must stay at ETHERNET_INDEX.
    return {"COM1", "COM2", "COM3", "COM4", DeviceText::PortEthernet};
}

bool CCommSetupModel::Refuse(EField field, const std::string& strText)
{
    // Returning false lets each check refuse and leave Apply in one statement.
    m_eFailed = field;
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CCommSetupModel::Apply()
{
    m_eFailed = EField::None;
    if (m_nGroupIndex < 0 || m_nGroupIndex > CPanelLink::MAX_GROUP)
        return Refuse(EField::Group, DeviceText::SetupNoGroup);
    const std::string unit = Trimmed(m_strUnit);
    // The same words as for the group, as the users know them.
    if (unit.empty())
        return Refuse(EField::Unit, DeviceText::SetupNoGroup);
    // A typed unit beyond the address word's 12 bits would reach another unit.
    const int nUnit = AllDigits(unit) ? AtoiLike(unit) : -1;
    if (!RangeCheck(nUnit, 0, CPanelLink::MAX_UNIT, DeviceText::SetupLabelUnit))
        return Refuse(EField::Unit, theApp.m_strLastError);
    // An index outside the list is not refused but falls back to COM1. This has to come before
    // IsEthernet is asked.
    if (m_nPortIndex < 0 || m_nPortIndex > ETHERNET_INDEX)
        m_nPortIndex = 0;

    std::uint8_t ip[4] = {};
    int nEthernetPort = m_link.m_wEthernetPort;
    const std::string address = Trimmed(m_strIP);
    if (IsEthernet())
    {
        in_addr addr{};
        // inet_pton returns 1 only for a complete dotted IPv4 address, so host names and shortened
        // forms are refused.
        if (::inet_pton(AF_INET, address.c_str(), &addr) != 1)
            return Refuse(EField::IP, StrFormat(DeviceText::SetupBadIP, address.c_str()));
        // The address is in network byte order, so ip[0] is the leftmost number on any machine.
        std::memcpy(ip, &addr.s_addr, 4);
        const std::string port = Trimmed(m_strEthernetPort);
        nEthernetPort = AllDigits(port) ? AtoiLike(port) : -1;
        if (!RangeCheck(nEthernetPort, CPanelLink::MIN_ETHERNET_PORT,
                        CPanelLink::MAX_ETHERNET_PORT, DeviceText::SetupLabelEthernetPort))
            return Refuse(EField::EthernetPort, theApp.m_strLastError);
    }

    // No refusal can follow from here on, so the link gets either all the new settings or none.
    m_link.m_byGroup = static_cast<std::uint8_t>(m_nGroupIndex);
    m_link.m_wUnit = static_cast<std::uint16_t>(nUnit);
    m_link.m_byPort = static_cast<std::uint8_t>(m_nPortIndex + 1);
    if (IsEthernet())
    {
        m_link.m_strIP = address;
        std::memcpy(m_link.m_byIP, ip, 4);
        m_link.m_wEthernetPort = static_cast<std::uint16_t>(nEthernetPort);
        m_link.m_bEthernet = 1;
    }
    else
    {
        // The link's IP address and Ethernet port are left as they were, so they are still there
        // when the user switches back.
        m_link.m_bEthernet = 0;
        m_link.m_strDevicePath = Trimmed(m_strDevicePath);
    }
    // Saving the project is what stores the settings; the project must therefore count as
    // changed even when nothing else was.
    theApp.SetModified(true);
    return true;
}

bool CCommSetupModel::ApplyAndSave()
{
    if (!Apply())
        return false;
    m_link.SaveSettings();
    // The stored settings are only read back once a save has dated them.
    if (theApp.GetProfileString("LastUsedDateTime", "DateTime").empty())
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The formatted text is 16 characters and its terminator, well within the buffer.
        char text[32];
        std::strftime(text, sizeof text, "%m-%d-%Y,%H:%M", &local);
        theApp.WriteProfileString("LastUsedDateTime", "DateTime", text);
    }
    return true;
}
