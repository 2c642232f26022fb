#include "BackupProject.h"

#include "BackupTexts.h"
#include "TextUtil.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

CAttributesAside::CAttributesAside(const CSystemAttributes& attr)
    : m_saved(theApp.m_sysAttr), m_strLastError(theApp.m_strLastError)
{
    theApp.m_sysAttr = attr;
}

CAttributesAside::~CAttributesAside()
{
    theApp.m_sysAttr = m_saved;
    theApp.m_strLastError = m_strLastError;
}

CProjectAside::CProjectAside()
    : m_batch(theApp), m_attr(theApp.m_sysAttr), m_programs(theApp.m_programs),
      m_info(theApp.m_projectInfo), m_strLastError(theApp.m_strLastError),
      m_strPath(theApp.m_strProjectPath), m_bModified(theApp.m_bModified)
{
    theApp.m_programs.RemoveAll();
    theApp.m_sysAttr.Reset();
    theApp.m_projectInfo.Reset();
}

CProjectAside::~CProjectAside()
{
    // The attributes first: the program list's sizes are counted with their setpoint width.
    theApp.m_sysAttr = m_attr;
    theApp.m_programs = m_programs;
    theApp.m_projectInfo = m_info;
    theApp.m_strLastError = m_strLastError;
    theApp.m_strProjectPath = m_strPath;
    theApp.m_bModified = m_bModified;
}

bool HoldsProject(const std::vector<std::uint8_t>& sysAttrImage)
{
    CSystemAttributes attr;
    if (!attr.DecodeImage(sysAttrImage.data(), sysAttrImage.size()))
        return true; // unreadable attributes are no proof of an empty device
    if (attr.GetProgramCount() != 0)
        return true;
    const ByteString empty = CSystemAttributes().EncodeImage();
    return !(empty.size() == sysAttrImage.size() &&
             std::equal(empty.begin(), empty.end(), sysAttrImage.begin()));
}

namespace
{
// Holds the model's message boxes while device images are decoded: a refusal fails the backup as
// a whole instead of one box per setpoint.
class CQuietMessages : public IMessageService
{
public:
    CQuietMessages() : m_pPrevious(&theApp.GetMessageService()) { theApp.SetMessageService(this); }
    ~CQuietMessages() override { theApp.SetMessageService(m_pPrevious); }
    CQuietMessages(const CQuietMessages&) = delete;
    CQuietMessages& operator=(const CQuietMessages&) = delete;
    int MessageBox(const std::string& text, unsigned flags) override
    {
        if (m_strFirst.empty())
            m_strFirst = text;
        return DefaultAnswer(flags);
    }
    const std::string& First() const { return m_strFirst; }

private:
    IMessageService* m_pPrevious;
    std::string m_strFirst;
};
} // namespace

namespace
{
// Decodes every image into `programs` with the checks a read applies (the program rules, no
// number or name twice). False with the count and the first reason of those left out.
bool DecodePrograms(const SDeviceImages& images, CProgramList& programs, bool bIntoProject,
                    const CQuietMessages& quiet, int& leftOut, std::string& firstReason)
{
    leftOut = 0;
    firstReason.clear();
    for (const std::vector<std::uint8_t>& image : images.programs)
    {
        CProgram program;
        theApp.m_strLastError.clear();
        program.DecodeImage(image.data(), image.size());
        // A setpoint the model refused makes the decoded program shorter than its image.
        bool kept = program.GetImageSize() == image.size();
        if (kept && bIntoProject)
            kept = programs.AddProgram(program);
        else if (kept && programs.IsDefined(program.GetNumber(), program.GetName()))
            kept = false;
        else if (kept)
            programs.AppendCopy(program);
        if (!kept)
        {
            ++leftOut;
            if (firstReason.empty())
                firstReason =
                    !theApp.m_strLastError.empty() ? theApp.m_strLastError : quiet.First();
        }
    }
    return leftOut == 0;
}
} // namespace

bool EncodeDeviceProject(const SDeviceImages& images, const CProjectInfo& info, ByteString& file,
                         std::string& error)
{
    CSystemAttributes attr;
    if (!attr.DecodeImage(images.sysAttr.data(), images.sysAttr.size()))
    {
        error = BackupText::SysAttrDamaged;
        return false;
    }
    for (std::size_t i = 0; i < images.programs.size(); ++i)
    {
        const std::vector<std::uint8_t>& image = images.programs[i];
        if (!IsProgramImageIntact(image.data(), image.size()))
        {
            error = StrFormat(BackupText::ProgramDamaged, static_cast<int>(i + 1));
            return false;
        }
    }
    CQuietMessages quiet;
    int leftOut = 0;
    std::string firstReason;
    {
        // Usually only the attributes need to be the device's. The setpoint checks still count
        // the open project's size, so a large open project can refuse what the device held; then
        // the whole open project is put aside below.
        CAttributesAside attributes(attr);
        CProgramList programs;
        if (DecodePrograms(images, programs, false, quiet, leftOut, firstReason))
        {
            CByteWriter out;
            info.Write(out);
            attr.WriteFile(out);
            programs.WriteFile(out);
            file = out.Take();
            return true;
        }
    }
    CProjectAside aside;
    theApp.m_sysAttr = attr;
    theApp.m_projectInfo = info;
    if (!DecodePrograms(images, theApp.m_programs, true, quiet, leftOut, firstReason))
    {
        error = StrFormat(BackupText::ProgramsLeftOut, leftOut);
        if (!firstReason.empty())
            error += ": " + firstReason;
        return false;
    }
    file = CProjectFile::Encode();
    return true;
}

bool ReadProjectFile(const std::string& path, SProjectCopy& project, std::string& error,
                     std::vector<std::string>& warnings)
{
    CInputFile in;
    std::string bytes;
    if (!in.Open(path, CProjectFile::MaxFileSize) || !in.ReadAll(bytes))
    {
        error = path + ": " + in.Error();
        return false;
    }
    CProjectAside aside;
    CProjectFile file;
    const CProjectFile::Result result =
        file.Read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), path);
    if (result == CProjectFile::Result::Refused)
    {
        error = file.Error();
        return false;
    }
    if (result == CProjectFile::Result::Incomplete)
        warnings.push_back(file.Problems());
    project.attr = theApp.m_sysAttr;
    project.programs = theApp.m_programs;
    return true;
}
