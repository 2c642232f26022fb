#include "ResourceLibrary.h"

#include "PluginStrings.h"

#include <string>
#include <windows.h>

namespace
{
// Any function of the plug-in does; it tells the system which module holds our code.
void Anchor() {}

HMODULE OwnModule()
{
    HMODULE h = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&Anchor), &h);
    return h;
}

// The plug-in's file, taken while the library is being loaded: the module's own path, never a
// name a search path resolved later.
std::wstring OwnFileAtLoad()
{
    const HMODULE h = OwnModule();
    if (h == nullptr)
        return {};
    std::wstring path(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(h, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size())
        return {};
    path.resize(n);
    return path;
}

const std::wstring g_strOwnFile = OwnFileAtLoad();

std::wstring OwnFolder()
{
    const std::size_t nSlash = g_strOwnFile.find_last_of(L"\\/");
    if (nSlash == std::wstring::npos)
        return {};
    return g_strOwnFile.substr(0, nSlash + 1);
}

std::string Utf8(const std::wstring& text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                              nullptr);
    return out;
}
} // namespace

namespace ResourceLibrary
{
std::string PluginFolder()
{
    return Utf8(OwnFolder());
}

void* OpenOwn()
{
    // A counted reference: FreeLibrary in Close gives back only this one.
    HMODULE h = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Anchor), &h))
        return nullptr;
    return h;
}

void* OpenResource()
{
    const std::wstring folder = OwnFolder();
    if (folder.empty())
        return nullptr;
    std::wstring path = folder;
    for (const char* p = PluginText::kResourceFile; *p != '\0'; ++p)
        path += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    // The full path alone: no library of that name from the search path or the current folder.
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void Close(void* hModule)
{
    if (hModule != nullptr)
        ::FreeLibrary(static_cast<HMODULE>(hModule));
}

const char* StringFrom(void* hModule, unsigned nId)
{
    if (hModule == nullptr)
        return nullptr;
    const FARPROC pEntry = ::GetProcAddress(static_cast<HMODULE>(hModule), kResourceStringEntry);
    if (pEntry == nullptr)
        return nullptr;
    return reinterpret_cast<PFN_ResourceString>(reinterpret_cast<void*>(pEntry))(nId);
}
} // namespace ResourceLibrary
