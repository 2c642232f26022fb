#pragma once
// The descriptive head of the project, at the start of the project file.

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

constexpr char PROJECT_FILE_TAG[] = "ZORVE";

class CProjectInfo
{
public:
    CProjectInfo() { Reset(); }
    virtual ~CProjectInfo() = default;
    CProjectInfo(const CProjectInfo&) = default;
    CProjectInfo& operator=(const CProjectInfo&) = default;
    bool operator==(const CProjectInfo&) const = default;

    // Tag "ZORVE", version 1.0.0, four empty texts.
    void Reset();

    const std::string& GetTag() const { return m_strTag; }
    const uint8_t* GetVersion() const { return m_byVersion; }
    const std::string& GetPlant() const { return m_strPlant; }
    const std::string& GetMachine() const { return m_strMachine; }
    const std::string& GetJob() const { return m_strJob; }
    const std::string& GetComments() const { return m_strComments; }

    // A text longer than 32 (Comments: 128) characters keeps its first 31 (127).
    void SetPlant(const std::string& text);
    void SetMachine(const std::string& text);
    void SetJob(const std::string& text);
    void SetComments(const std::string& text);

    // Project file section 1; Write returns the number of bytes written (text lengths + 8).
    uint32_t Write(CByteWriter& out) const;
    // False on a short head or a tag other than "ZORVE"; the version is read and discarded.
    bool Read(CByteReader& in);

private:
    std::string m_strTag;
    uint8_t m_byVersion[3] = {1, 0, 0};
    std::string m_strPlant;
    std::string m_strMachine;
    std::string m_strJob;
    std::string m_strComments;
};
