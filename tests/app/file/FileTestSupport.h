/*
 * Gives each test a clean global theApp, recorders in place of its message and progress services,
 * and a folder of its own on disk. AppFixture ties these together: SetUp resets theApp and points
 * it at recorders that are members of the fixture, and TearDown detaches them before they are
 * destroyed. A derived fixture therefore calls the base SetUp first and the base TearDown last.
 * The free functions read and write whole files in binary, so tests compare exact bytes.
 */
#pragma once
// Shared by the project-file and CSV suites: a fresh theApp with scripted messages and recorded
// progress, and a private folder for the files a test writes.

#include "ProgressObserver.h"
#include "ScriptedMessageService.h"
#include "ZORVEApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <random>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace filetest
{
// Every call as one line, e.g. "show Reading project from a.zrv", "line2 ...", "range 0 3".
class CRecordingProgress : public IProgressObserver
{
public:
    void Show(const std::string& line1) override { m_events.push_back("show " + line1); }
    void SetLine1(const std::string& text) override { m_events.push_back("line1 " + text); }
    void SetLine2(const std::string& text) override { m_events.push_back("line2 " + text); }
    void SetLine3(const std::string& text) override { m_events.push_back("line3 " + text); }
    void SetRange(int low, int high) override
    {
        m_events.push_back("range " + std::to_string(low) + " " + std::to_string(high));
    }
    void SetPos(int position) override { m_events.push_back("pos " + std::to_string(position)); }
    // Steps are only counted, so the event list stays short and its last entry is not hidden
    // behind them.
    void StepIt() override { ++m_nSteps; }
    void StartMarquee() override { m_events.push_back("marquee"); }
    void Close() override { m_events.push_back("close"); }

    const std::vector<std::string>& Events() const { return m_events; }
    int Steps() const { return m_nSteps; }
    // Compares the whole line: "range 0 3" does not match "range 0 30".
    bool Saw(const std::string& event) const
    {
        for (const std::string& e : m_events)
        {
            if (e == event)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_events;
    int m_nSteps = 0;
};

class CTempFolder
{
public:
    CTempFolder()
    {
#if defined(_WIN32)
        std::random_device random;
        // create_directory returns false for a name that already exists, so a folder of another
        // run is never shared; another random number is tried, up to 100 times.
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt)
        {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("zorve-file-" + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                m_path = candidate.string();
        }
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorve-file-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer, which is why pattern is not
        // const, and creates the folder for this user only.
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
#endif
    }
    ~CTempFolder()
    {
        std::error_code ec;
        // A test may end with the folder read-only, for instance after a failed assertion, and
        // then its entries could not be deleted. The error code versions keep the destructor from
        // throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const
    {
        // make_preferred gives backslashes on Windows. An absolute name would replace m_path
        // altogether, so pass relative ones.
        return (std::filesystem::path(m_path) / name).make_preferred().string();
    }
    // Names in the folder, so a test can see that no temporary file was left behind.
    std::vector<std::string> Names() const
    {
        // The order is whatever the file system yields; sort before comparing more than one name.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

#if !defined(_WIN32)
// Lets this process write files of at most `bytes` bytes; writes beyond fail with EFBIG.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        // Has to precede the limit: by default SIGXFSZ ends the process, and only when it is
        // ignored does the write return EFBIG.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        // Undone in reverse order, so the signal is still ignored while the limit is in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

// A file that cannot be opened reads as an empty string, so an empty result does not prove that
// the file exists.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ByteString ReadBytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return ByteString(text.begin(), text.end());
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline void WriteBytes(const std::string& path, const ByteString& bytes)
{
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// theApp as the program starts: empty project, default information, no selection, and the
// services pointed at recorders.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.ResetProject();
        theApp.m_projectInfo.Reset();
        theApp.m_sysAttr.SetProgramCount(0);
        // Entries 0 to 2 have their own setter, SetIgnoreModZ; the reserved ones, 3 to 7, are set
        // to zero here.
        for (int i = 3; i < 8; ++i)
            theApp.m_sysAttr.SetReservedIgnoreModZ(0, i);
        theApp.m_strProjectPath.clear();
        theApp.SetSelectedProgramIndex(-1);
        theApp.SetMessageService(&m_messages);
        theApp.SetProgressObserver(&m_progress);
    }
    void TearDown() override
    {
        // theApp outlives the fixture, and its pointers must not keep leading to m_messages and
        // m_progress.
        theApp.SetMessageService(nullptr);
        theApp.SetProgressObserver(nullptr);
        theApp.ResetProject();
    }

    CScriptedMessageService m_messages;
    CRecordingProgress m_progress;
    CTempFolder m_folder;
};
} // namespace filetest
