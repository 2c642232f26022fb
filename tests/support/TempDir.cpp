/*
 * Creates a uniquely named directory and keeps its path, which stays empty on failure, so the
 * destructor then deletes nothing.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zorve::test
{

CTempDir::CTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorve-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr)
        m_strPath = buffer.data();
}

CTempDir::~CTempDir()
{
    if (!m_strPath.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_strPath, ignored);
    }
}

} // namespace zorve::test
