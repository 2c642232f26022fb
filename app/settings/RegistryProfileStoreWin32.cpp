/*
 * Keeps settings either in the current user's registry or in an INI file, chosen once by whether
 * m_strIniPath is empty. Every read goes through Read, which hands back text from both places; the
 * integer getter parses that text and falls back to the default when it is no number. Writes go
 * directly to the chosen place, integers as a REG_DWORD in the registry but as decimal text in the
 * INI file. No handle or value is held between calls, so each call looks at the stored state
 * afresh.
 */
#include "RegistryProfileStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <windows.h>

// The Win32 profile functions of the same names are macros; the store's own methods are meant.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

namespace
{
const wchar_t* const ROOT_KEY = L"Software\\DRAXO\\1.0";

std::wstring Wide(const std::string& text)
{
    // The length is passed explicitly, so n counts no terminator and the string gets exactly the
    // converted characters. The first call measures, the second fills.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                              nullptr);
    return out;
}

// QSettings keeps letters, digits, '-', '_' and '.' of a key in an INI file and writes every other
// character as %XX.
std::string IniEscaped(const std::string& key)
{
    std::string out;
    // Unsigned, because a negative char would widen to a negative int and print as eight hex
    // digits instead of two.
    for (const unsigned char c : key)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (plain)
            out += static_cast<char>(c);
        else
        {
            // Room for '%', two digits and the terminator: "A/B" becomes "A%2FB".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::wstring SectionKey(const std::string& section)
{
    return std::wstring(ROOT_KEY) + L"\\" + Wide(section);
}

// Accepts one decimal number with blanks or tabs around it: " 42 " gives 42, while "", "abc" and
// "42x" return false and leave `value` alone.
bool ParseInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 10);
    // strtol did not move, so there were no digits; without this test an empty entry would read as
    // 0 instead of the default.
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

CRegistryProfileStore::CRegistryProfileStore() = default;

CRegistryProfileStore::CRegistryProfileStore(const std::string& iniPath) : m_strIniPath(iniPath)
{
    // A bare name would be looked for in the Windows folder, not the current one.
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(std::u8string(iniPath.begin(), iniPath.end())), ec);
    // If the path cannot be made absolute, the name stays as the caller gave it.
    if (!ec)
    {
        const std::u8string text = absolute.u8string();
        m_strIniPath.assign(text.begin(), text.end());
    }
}

// True with the entry's text in `value`; on false `value` is untouched, so callers can use their
// default. An entry that exists but is empty counts as found.
bool CRegistryProfileStore::Read(const std::string& section, const std::string& entry, std::string& value) const
{
    if (!m_strIniPath.empty())
    {
        // A marker no value holds tells a missing entry from an empty one.
        const wchar_t* const missing = L"\x01missing\x01";
        std::vector<wchar_t> buffer(4096);
        for (;;)
        {
            const DWORD n = ::GetPrivateProfileStringW(Wide(IniEscaped(section)).c_str(),
                                                       Wide(IniEscaped(entry)).c_str(), missing, buffer.data(),
                                                       static_cast<DWORD>(buffer.size()), Wide(m_strIniPath).c_str());
            // A text cut to fit returns the buffer size less one: 4095 for 4096 characters means
            // try again with 16384. A shorter result is complete. Growth ends once the buffer
            // exceeds 1048576 characters, and what it then holds is taken.
            if (n + 1 < buffer.size() || buffer.size() > (1u << 20))
            {
                const std::wstring text(buffer.data(), n);
                if (text == missing)
                    return false;
                value = Narrow(text);
                return true;
            }
            buffer.resize(buffer.size() * 4);
        }
    }
    HKEY key = nullptr;
    // Opening for reading does not create the section's key, so asking for a setting leaves no
    // trace in the registry.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const std::wstring name = Wide(entry);
    DWORD type = 0;
    DWORD size = 0;
    bool found = false;
    // The first query gives only the size, the second the data. Should the value grow in between,
    // the second fails and the entry reads as missing.
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
    {
        std::vector<BYTE> data(size + sizeof(wchar_t));
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
        {
            // Only numbers and texts are understood; a value of another type, or a REG_DWORD of
            // the wrong size, leaves `found` false and the caller gets its default.
            if (type == REG_DWORD && size == sizeof(DWORD))
            {
                DWORD number = 0;
                std::memcpy(&number, data.data(), sizeof number);
                // The cast to int restores the sign: -5 is stored as 4294967291 and comes back as
                // "-5".
                value = std::to_string(static_cast<int>(number));
                found = true;
            }
            else if (type == REG_SZ || type == REG_EXPAND_SZ)
            {
                std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
                // The stored size normally includes the terminator, but a registry text may also
                // lack one, so the zeros are stripped rather than one character assumed.
                while (!text.empty() && text.back() == L'\0')
                    text.pop_back();
                value = Narrow(text);
                found = true;
            }
        }
    }
    ::RegCloseKey(key);
    return found;
}

int CRegistryProfileStore::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    std::string text;
    int value = 0;
    // A REG_DWORD also passes through text here, which lets a number stored as REG_SZ or in the
    // INI file read the same way.
    if (!Read(section, entry, text) || !ParseInt(text, value))
        return defaultValue;
    return value;
}

std::string CRegistryProfileStore::GetProfileString(const std::string& section, const std::string& entry,
                                                    const std::string& defaultValue)
{
    std::string text;
    return Read(section, entry, text) ? text : defaultValue;
}

bool CRegistryProfileStore::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    if (!m_strIniPath.empty())
        return WriteProfileString(section, entry, std::to_string(value));
    HKEY key = nullptr;
    // Creates the section's key on the first write and opens it afterwards, so no setup is needed
    // before writing.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD number = static_cast<DWORD>(value);
    const bool ok = ::RegSetValueExW(key, Wide(entry).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                     sizeof number) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

bool CRegistryProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                               const std::string& value)
{
    // Section and entry are escaped exactly as in Read, or the value would not be found again; the
    // value itself is written unescaped.
    if (!m_strIniPath.empty())
        return ::WritePrivateProfileStringW(Wide(IniEscaped(section)).c_str(), Wide(IniEscaped(entry)).c_str(),
                                            Wide(value).c_str(), Wide(m_strIniPath).c_str()) != 0;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = Wide(value);
    const bool ok =
        ::RegSetValueExW(key, Wide(entry).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}
