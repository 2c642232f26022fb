#include "PortList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
std::string ReadLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The maker and model of the USB device above a tty (a few levels up: the interface of a
// usb-serial adapter sits between), else the name of its driver.
std::string Describe(const fs::path& ttyDir)
{
    std::error_code ec;
    const fs::path device = fs::canonical(ttyDir / "device", ec);
    if (ec)
        return {};
    fs::path at = device;
    for (int level = 0; level < 4 && !at.empty() && at != at.root_path(); ++level)
    {
        const std::string product = ReadLine(at / "product");
        if (!product.empty())
        {
            const std::string maker = ReadLine(at / "manufacturer");
            return maker.empty() ? product : maker + " " + product;
        }
        at = at.parent_path();
    }
    const fs::path driver = fs::canonical(device / "driver", ec);
    return ec ? std::string() : driver.filename().string();
}

bool IsUsablePort(const fs::path& ttyDir)
{
    std::error_code ec;
    if (!fs::exists(ttyDir / "device", ec))
        return false; // consoles and pseudo-terminals have no device behind them
    // The classic UART driver registers a fixed number of ports whether or not a chip answers;
    // an unknown type means none did.
    const std::string type = ReadLine(ttyDir / "type");
    return type.empty() || type != "0";
}
} // namespace

std::vector<SSerialPort> ListSerialPorts(const std::string& sysClassTty, const std::string& devDir)
{
    std::vector<SSerialPort> ports;
    std::map<std::string, std::string> descriptions; // tty name -> description
    std::error_code ec;
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path ttyDir = it->path();
        if (!IsUsablePort(ttyDir))
            continue;
        const std::string name = ttyDir.filename().string();
        const std::string description = Describe(ttyDir);
        descriptions[name] = description;
        ports.push_back({(fs::path(devDir) / name).string(), description});
    }
    std::sort(ports.begin(), ports.end(),
              [](const SSerialPort& a, const SSerialPort& b) { return a.strPath < b.strPath; });

    std::vector<SSerialPort> links;
    const fs::path byId = fs::path(devDir) / "serial" / "by-id";
    for (fs::directory_iterator it(byId, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code ecLink;
        const fs::path target = fs::read_symlink(it->path(), ecLink);
        const std::string name = ecLink ? std::string() : target.filename().string();
        const auto found = descriptions.find(name);
        std::string description = found != descriptions.end() ? found->second : std::string();
        if (!name.empty())
            description = description.empty() ? name : description + " (" + name + ")";
        links.push_back({it->path().string(), description});
    }
    std::sort(links.begin(), links.end(),
              [](const SSerialPort& a, const SSerialPort& b) { return a.strPath < b.strPath; });
    ports.insert(ports.end(), links.begin(), links.end());
    return ports;
}

