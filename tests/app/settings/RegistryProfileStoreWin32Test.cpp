// The settings on Windows without Qt: the values sit where the desktop program's QSettings keeps
// them (HKEY_CURRENT_USER\Software\DRAXO\1.0\<section>, numbers as REG_DWORD, texts as REG_SZ),
// and a named INI file carries QSettings' escaped section names.
#include "RegistryProfileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <windows.h>

#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

namespace
{
// All the sections are keys below this one. The helpers work on the registry directly and not
// through the store, so a mistake made alike in writing and reading cannot hide.
const wchar_t* const ROOT = L"Software\\DRAXO\\1.0";

class RegistryStore : public testing::Test
{
protected:
    // The test owns the key while it runs: whatever an earlier run left goes first.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, ROOT); }
    // This is the real key of the user who runs the tests, not a copy: settings kept under it are
    // lost, and two runs at the same time would disturb each other.
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, ROOT); }

    // Fetches a value together with its type, and gives false if it is missing. Any type is
    // accepted so that the test can check which one was chosen, and texts come back without
    // variables being expanded.
    static bool Query(const wchar_t* section, const wchar_t* name, DWORD& type, std::vector<BYTE>& data)
    {
        const std::wstring key = std::wstring(ROOT) + L"\\" + section;
        // The first call passes no buffer and only learns the size in bytes; the second one fills
        // the buffer.
        DWORD size = 0;
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return false;
        data.resize(size);
        return ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(),
                              &size) == ERROR_SUCCESS;
    }
    // Puts a text where the store will look for it, creating the section's key if needed. The size
    // counts bytes and includes the closing zero: "3x" gives (2 + 1) * 2 = 6.
    static void SetString(const wchar_t* section, const wchar_t* name, const wchar_t* value)
    {
        const std::wstring key = std::wstring(ROOT) + L"\\" + section;
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value,
                          static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    }
};
} // namespace

TEST_F(RegistryStore, ValuesLandWhereQSettingsKeepsThem)
{
    CRegistryProfileStore store;
    // The blank in the section name stays as it is in the registry. Only the INI file writes it as
    // %20.
    ASSERT_TRUE(store.WriteProfileInt("COM Settings", "Baud Rate", 38400));
    // The path is given in UTF-8, where the two special letters take two bytes each. The literal
    // is split before the "e" because it would otherwise be read as another hex digit of \x9F.
    ASSERT_TRUE(store.WriteProfileString("PathToProjectFolder", "Path", "C:\\Projekte\\Gr\xC3\xBC\xC3\x9F" "e\\"));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(Query(L"COM Settings", L"Baud Rate", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    // The size is checked before the cast below reads four bytes.
    ASSERT_EQ(data.size(), sizeof(DWORD));
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(data.data()), 38400u);
    ASSERT_TRUE(Query(L"PathToProjectFolder", L"Path", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The registry holds UTF-16, so each of the two letters is a single character here. The
    // backslash at the end must survive as well.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(data.data())), L"C:\\Projekte\\Gr\u00fc\u00dfe\\");
    EXPECT_EQ(store.GetProfileString("PathToProjectFolder", "Path"), "C:\\Projekte\\Gr\xC3\xBC\xC3\x9F" "e\\");
    EXPECT_EQ(store.GetProfileInt("COM Settings", "Baud Rate", 0), 38400);
}

TEST_F(RegistryStore, NumbersAreReadFromEitherTypeAndBadOnesGiveTheDefault)
{
    // QSettings writes a number it was given as text as REG_SZ.
    SetString(L"COM Settings", L"Port", L" 3 ");
    // A number followed by other text is not read as 3 but gives the default, while the blanks
    // around the 3 above are allowed.
    SetString(L"COM Settings", L"Unit", L"3x");
    SetString(L"COM Settings", L"Empty", L"");
    CRegistryProfileStore store;
    struct Case
    {
        const char* entry;
        int expected;
    };
    // For numbers, an empty text and a missing value have the same outcome. The default of -1
    // differs from 0, so a failed conversion that gave 0 would be noticed.
    for (const Case& c : {Case{"Port", 3}, Case{"Unit", -1}, Case{"Empty", -1}, Case{"Missing", -1}})
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(store.GetProfileInt("COM Settings", c.entry, -1), c.expected);
    }
    // For texts the two differ: an empty one is a value and wins over the default, and only a
    // missing one gives the default.
    EXPECT_EQ(store.GetProfileString("COM Settings", "Empty", "default"), "");
    EXPECT_EQ(store.GetProfileString("COM Settings", "Missing", "default"), "default");
}

TEST(IniProfileStore, SectionNamesAreEscapedAsQSettingsDoesAndEmptyIsNotMissing)
{
    std::random_device random;
    // The random number keeps runs apart that share the temporary folder.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zorve-settings-" + std::to_string(random()) + ".conf");
    {
        // The store lives in its own block, so it is gone before the file is read below and cannot
        // be holding anything back.
        CRegistryProfileStore store(file.string());
        ASSERT_TRUE(store.WriteProfileString("COM Settings", "IP Address", "127.0.0.1"));
        ASSERT_TRUE(store.WriteProfileInt("COM Settings", "Port", 5));
        // An empty text is written on purpose. Reading it with the default "unset" must give the
        // empty text, whereas the entry never written gives "unset".
        ASSERT_TRUE(store.WriteProfileString("LastUsedDateTime", "DateTime", ""));
        EXPECT_EQ(store.GetProfileString("COM Settings", "IP Address"), "127.0.0.1");
        EXPECT_EQ(store.GetProfileInt("COM Settings", "Port", 0), 5);
        EXPECT_EQ(store.GetProfileString("LastUsedDateTime", "DateTime", "unset"), "");
        EXPECT_EQ(store.GetProfileString("LastUsedDateTime", "Other", "unset"), "unset");
    }
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Windows does not delete a file that is still open, so the stream is closed first.
    in.close();
    std::filesystem::remove(file);
    // The raw text is searched because the store would undo its own escaping when reading. Entry
    // names are escaped like section names.
    EXPECT_NE(text.find("[COM%20Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("IP%20Address=127.0.0.1"), std::string::npos) << text;
}

// The Win32 functions for private INI files look for a name without a folder in the Windows
// folder. Here such a name has to mean the current one.
TEST(IniProfileStore, ABareFileNameIsTheCurrentFolders)
{
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zorve-settings-" + std::to_string(random()));
    std::filesystem::create_directory(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it has to be put back whatever happens
    // in between. The write is therefore checked with EXPECT, which goes on after a failure.
    std::filesystem::current_path(folder);
    {
        CRegistryProfileStore store("bare.conf");
        EXPECT_TRUE(store.WriteProfileInt("COM Settings", "Port", 2));
    }
    // Put back before the folder is removed, since Windows does not remove the current folder of a
    // running process.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder / "bare.conf"));
    std::filesystem::remove_all(folder);
}
