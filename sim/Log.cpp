/*
 * Appends timed frame lines to a text file, doing nothing until Open has succeeded.
 */
#include "Log.h"

namespace draxosim
{

CFrameLog::~CFrameLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool CFrameLog::Open(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void CFrameLog::Write(const std::string& endpoint, const char* direction, const Bytes& bytes,
                      const std::string& note)
{
    if (!m_file)
        return;
    // Seconds count from the construction of the log object, not from Open, on a clock that system
    // time changes do not move.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::fprintf(m_file, "%.3f %s %s%s%s%s%s\n", seconds, endpoint.c_str(), direction,
                 bytes.empty() ? "" : " ", Hex(bytes).c_str(), note.empty() ? "" : " # ",
                 note.c_str());
    std::fflush(m_file);
}

} // namespace draxosim
