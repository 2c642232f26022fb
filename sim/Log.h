#pragma once

#include "Frame.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace draxosim
{

// One line per frame: "<seconds> <endpoint> <direction> <hex bytes>[ # note]". Each line is
// flushed at once, so a test can read the file while the simulator runs.
class CFrameLog
{
public:
    CFrameLog() = default;
    ~CFrameLog();
    CFrameLog(const CFrameLog&) = delete;
    CFrameLog& operator=(const CFrameLog&) = delete;

    bool Open(const std::string& path);
    void Write(const std::string& endpoint, const char* direction, const Bytes& bytes,
               const std::string& note = {});

private:
    std::FILE* m_file = nullptr;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace draxosim
