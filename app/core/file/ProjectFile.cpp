/*
 * Moves a whole project between a file's bytes and theApp's shared project objects. Opening loads
 * the file into memory, resets the project, then decodes the information head, the system
 * attributes and the programs in that order; saving encodes the same three sections and replaces
 * the file in one commit. Only a bad head refuses the bytes outright. Later damage keeps what was
 * decoded before it and is gathered, with the programs left out, into one warning.
 */
#include "ProjectFile.h"

#include "AtomicFile.h"
#include "FileTexts.h"
#include "InputFile.h"
#include "MessageService.h"
#include "PathUtil.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>

namespace
{
// Sets `bytes` only on success and `reason` only on failure; the size limit is checked by the
// open, before the content is read.
bool ReadWholeFile(const std::string& path, ByteString& bytes, std::string& reason)
{
    CInputFile in;
    std::string text;
    if (!in.Open(path, CProjectFile::MaxFileSize) || !in.ReadAll(text))
    {
        reason = in.Error();
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}
} // namespace

CProjectFile::Result CProjectFile::Refuse(const std::string& text)
{
    m_strError = text;
    theApp.GetMessageService().MessageBox(text, MB_OK);
    return Result::Refused;
}

CProjectFile::Result CProjectFile::Open(const std::string& path)
{
    m_strProblems.clear();
    m_strError.clear();
    const std::string fullPath = FullPath(path);
    ByteString bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, reason))
    {
        m_strError = StrFormat(FileText::UnableToOpen, fullPath.c_str(), reason.c_str());
        theApp.GetMessageService().MessageBox(m_strError, MB_OK | MB_ICONSTOP);
        return Result::Refused;
    }
    // Reset only once the bytes are in memory, so an unreadable file costs the user nothing. A
    // file refused later, for its head, leaves the reset project.
    theApp.ResetProject();
    const Result result = Read(bytes, FileName(path));
    if (result != Result::Refused)
        theApp.m_strProjectPath = fullPath;
    return result;
}

CProjectFile::Result CProjectFile::Read(const uint8_t* data, size_t size,
                                        const std::string& fileName)
{
    m_strProblems.clear();
    m_strError.clear();
    IProgressObserver& progress = theApp.GetProgress();
    const std::string title = FileText::ReadingFrom + fileName;
    progress.Show(title);
    progress.SetLine1(title);
    progress.SetLine2(FileText::ReadingInfo);

    CByteReader in(data, size);
    if (!theApp.m_projectInfo.Read(in))
    {
        const Result result = Refuse(FileText::UnableToRead);
        progress.Close();
        return result;
    }

    std::string damage;
    std::vector<std::string> skipped;
    progress.SetLine2(FileText::ReadingSysAttr);
    // The length is peeked at and the position put back, because ReadFile reads those four bytes
    // itself and its plain false does not tell a wrong length from a short image.
    const size_t sysAttrStart = in.Tell();
    uint32_t length = 0;
    const bool haveLength = in.ReadU32(length);
    in.Seek(sysAttrStart);
    // The attributes must come before the programs: setpoints are decoded wide or narrow according
    // to m_sysAttr.
    if (!theApp.m_sysAttr.ReadFile(in))
    {
        damage = haveLength && length != SYSATTR_IMAGE_SIZE
                     ? StrFormat(FileText::DamageSysAttrLength, length)
                     : std::string(FileText::DamageSysAttrShort);
    }
    else if (!theApp.m_programs.ReadFile(in, &skipped))
    {
        // Programs accepted before the damage stay in the list, and `skipped` may hold entries as
        // well, so both parts can appear in the message.
        damage = theApp.m_strLastError;
    }
    progress.Close();

    if (!damage.empty())
        m_strProblems = StrFormat(FileText::Damaged, fileName.c_str(), damage.c_str());
    if (!skipped.empty())
    {
        if (!m_strProblems.empty())
            m_strProblems += "\n\n";
        m_strProblems += StrFormat(FileText::ProgramsLeftOut, static_cast<int>(skipped.size()));
        // With three more programs skipped than MaxProgramsNamed, the first ones are named and a
        // last line counts the other 3.
        const size_t named = std::min(skipped.size(), FileText::MaxProgramsNamed);
        for (size_t i = 0; i < named; ++i)
            m_strProblems += "\n" + skipped[i];
        if (skipped.size() > named)
            m_strProblems += "\n" + StrFormat(FileText::MoreProgramsLeftOut,
                                              static_cast<int>(skipped.size() - named));
    }
    if (m_strProblems.empty())
        return Result::Loaded;
    // Told now, so that a later save does not drop the rest of the file unnoticed.
    theApp.GetMessageService().MessageBox(m_strProblems, MB_OK | MB_ICONWARNING);
    return Result::Incomplete;
}

ByteString CProjectFile::Encode()
{
    CByteWriter out;
    // The order is the file format: Read takes the sections back in this sequence.
    theApp.m_projectInfo.Write(out);
    theApp.m_sysAttr.WriteFile(out);
    theApp.m_programs.WriteFile(out);
    return out.Take();
}

bool CProjectFile::Save(const std::string& path)
{
    m_strProblems.clear();
    m_strError.clear();
    IProgressObserver& progress = theApp.GetProgress();
    progress.Show(FileText::Writing);
    progress.StartMarquee();

    const ByteString bytes = Encode();
    CAtomicFile file(path);
    // The chain stops at the first step that fails, so Error() describes that step.
    if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    {
        progress.Close();
        m_strError =
            StrFormat(FileText::UnableToSave, FullPath(path).c_str(), file.Error().c_str());
        theApp.m_strLastError = m_strError;
        theApp.GetMessageService().MessageBox(m_strError, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Reached only after the commit; a failed save returns earlier, with the modified flag and
    // project path as they were.
    theApp.SetModified(false);
    progress.Close();
    theApp.m_strProjectPath = FullPath(path);
    return true;
}
