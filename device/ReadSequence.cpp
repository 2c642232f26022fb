/*
 * Reads a whole project from the device into theApp, as a chain of steps in which each answer
 * starts the next request. After detection and the device check come the system attributes, which
 * give the number of programs and must be in theApp before a program is decoded. Then
 * ReadProgramStart, ReadBlock and ProgramArrived take turns, collecting one program at a time in
 * m_image until m_nRead reaches m_nAnnounced. Programs that cannot be taken over whole are noted
 * in m_skipped and do not stop the read; a failed exchange or a refused block does.
 */
#include "ReadSequence.h"

#include "DeviceTexts.h"
#include "MessageService.h"
#include "ProgramReadLimits.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

namespace
{
// Holds the boxes the model would show while a program from the device is decoded: refusals are
// reported together at the end instead of one box per refused setpoint.
class CCollectingMessages : public IMessageService
{
public:
    // The previous service is remembered before this object takes its place, and the destructor
    // puts it back. A copy would do so too early, while the original is still collecting, hence no
    // copying.
    CCollectingMessages() : m_pPrevious(&theApp.GetMessageService())
    {
        theApp.SetMessageService(this);
    }
    ~CCollectingMessages() override { theApp.SetMessageService(m_pPrevious); }
    CCollectingMessages(const CCollectingMessages&) = delete;
    CCollectingMessages& operator=(const CCollectingMessages&) = delete;

    int MessageBox(const std::string& text, unsigned flags) override
    {
        // Only the first text is kept, as it stands for all refusals of the program. The caller
        // gets the default answer for the flags, so the decoding runs on without waiting for the
        // user.
        if (m_strFirst.empty())
            m_strFirst = text;
        return DefaultAnswer(flags);
    }
    const std::string& First() const { return m_strFirst; }

private:
    IMessageService* m_pPrevious;
    std::string m_strFirst;
};

// Values a device image can carry but the device cannot be running with.
bool InRange(const CSystemAttributes& attr)
{
    // The scale factor is checked first because it is the bound for the positions below: with 360
    // the highest machine offset accepted is 359.
    const uint32_t scale = attr.GetScaleFactor();
    if (scale < MIN_SCALE_FACTOR || scale > MAX_SCALE_FACTOR)
        return false;
    if (attr.GetMachineOffset() >= scale)
        return false;
    for (int i = 0; i < 3; ++i)
        if (attr.GetIgnoreModZ(i) >= scale)
            return false;
    if (attr.GetMinimumRPM() > MAX_RPM || attr.GetSpeedCompUpdateTime() > 65535)
        return false;
    for (int c = 0; c < static_cast<int>(MAX_CHANNELS); ++c)
        if (attr.GetModZInput(c) > MAX_MODZ_INPUTS)
            return false;
    if (attr.GetPassword().size() > MAX_PASSWORD || attr.GetProgramCount() > MAX_PROGRAMS)
        return false;
    return true;
}
} // namespace

CReadSequence::CReadSequence(CPanelLink& link) : CDeviceSequence(link) {}

// A short list is shown in full, one line each. A longer one becomes the total and the first
// SKIPPED_NAMED entries, which requires SKIPPED_NAMED to be at most MAX_SKIPPED_LINES + 1, or the
// loop would run past the end.
std::string CReadSequence::SkippedText(const std::vector<std::string>& skipped)
{
    if (skipped.size() <= MAX_SKIPPED_LINES)
    {
        std::string text = DeviceText::ReadSkippedHead;
        for (const std::string& line : skipped)
            text += "\n" + line;
        return text;
    }
    std::string first;
    for (std::size_t i = 0; i < SKIPPED_NAMED; ++i)
        first += (i > 0 ? "; " : "") + skipped[i];
    return StrFormat(DeviceText::ReadSkippedMany, static_cast<int>(skipped.size()),
                     (first + "; ...").c_str());
}

// The open project is emptied before the first request, so a read that fails later does not bring
// the old one back.
void CReadSequence::OnStart()
{
    m_nAnnounced = 0;
    m_nRead = 0;
    m_nReceived = 0;
    m_skipped.clear();
    theApp.ResetProject();
    Action(DeviceText::DetectingDeviceType);
    // A failed detection has shown its message; the information step asks again anyway.
    DetectDeviceType([this](bool) { GetInfo(); });
}

void CReadSequence::GetInfo()
{
    RequireDraxo(STEP_INFO, DeviceText::ReadNotDraxoBox, [this] { ReadSysAttr(); });
}

void CReadSequence::ReadSysAttr()
{
    Action(DeviceText::ReadingSysAttr);
    Progress(0);
    Issue(MSG_READ_SYSATTR, {0x00, 0x01},
          [this](bool bOk)
          {
              std::vector<std::uint8_t> image;
              if (!bOk)
                  AfxMessageBox(DeviceText::ReadSysAttrFailed, MB_OK);
              // The image is taken only after a successful exchange. A failed one shows its own
              // box first and then ends in the same Fail as an unusable answer.
              if (!bOk || !m_link.TakeSystemAttributes(image))
              {
                  Fail(DeviceText::ReadSysAttrErrorAction, DeviceText::ReadSysAttrErrorBox);
                  return;
              }
              StepDone(STEP_SYSATTR);
              Progress(100);
              CSystemAttributes attr;
              // Decoding goes into a local object, so theApp gets the attributes only after all
              // checks have passed.
              if (!attr.DecodeImage(image.data(), image.size()) || !InRange(attr))
              {
                  Fail(DeviceText::SysAttrInterpretError, DeviceText::SysAttrInterpretError);
                  return;
              }
              // InRange has already held the count against MAX_PROGRAMS; this second bound follows
              // from the project size and the smallest image.
              if (attr.GetProgramCount() > ProgramReadLimits::MAX_PROGRAM_COUNT)
              {
                  const std::string text =
                      StrFormat(DeviceText::ReadTooManyPrograms,
                                static_cast<int>(attr.GetProgramCount()),
                                static_cast<int>(ProgramReadLimits::MAX_PROGRAM_COUNT));
                  Fail(text, text.c_str());
                  return;
              }
              theApp.m_sysAttr = attr;
              m_nAnnounced = static_cast<int>(attr.GetProgramCount());
              Action(DeviceText::ReadingPrograms);
              Progress(0);
              // Without programs no block may be requested, and ProgramArrived, which divides by
              // m_nAnnounced, must not be reached.
              if (m_nAnnounced == 0)
              {
                  StepDone(STEP_PROGRAMS);
                  Progress(100);
                  Finish(ESequenceResult::Succeeded);
                  return;
              }
              ReadProgramStart();
          });
}

void CReadSequence::ReadProgramStart()
{
    m_image.clear();
    m_bySequence = 0;
    m_nBlock = 0;
    // The first program starts with selector 0x0000, each later one with 0xFFFF. A skipped program
    // counts in m_nRead as well.
    m_wSelector = m_nRead == 0 ? 0x0000 : 0xFFFF;
    Action(StrFormat(DeviceText::ReadingProgram, m_nRead + 1, m_nAnnounced));
    ReadBlock();
}

void CReadSequence::ReadBlock()
{
    // The flag is 1 for sequence number 0 and otherwise 0. The selector is sent high byte first.
    const std::uint8_t byFlags = m_bySequence == 0 ? 1 : 0;
    Issue(MSG_READ_PROGRAM,
          {m_bySequence, byFlags, static_cast<std::uint8_t>(m_wSelector >> 8),
           static_cast<std::uint8_t>(m_wSelector & 0xFF)},
          [this](bool bOk)
          {
              if (!bOk)
              {
                  AfxMessageBox(DeviceText::ReadProgramFailed, MB_OK | MB_ICONSTOP);
                  FailPrograms();
                  return;
              }
              // Neither one program nor the whole project may outgrow what a device can hold,
              // whatever the device announces or however long it keeps sending.
              bool bLast = false;
              // m_nReceived grows only when a program is complete, so the room passed here is the
              // same for all blocks of one program.
              if (!m_link.TakeProgramBlock(m_bySequence, m_wSelector, m_image,
                                           ProgramReadLimits::ProgramRoom(m_nReceived), bLast,
                                           m_nBlock))
              {
                  FailPrograms();
                  return;
              }
              ++m_bySequence;
              ++m_nBlock;
              if (bLast)
                  ProgramArrived();
              else
                  ReadBlock();
          });
}

void CReadSequence::ProgramArrived()
{
    // An empty or tiny image still costs the device a program's room.
    m_nReceived += std::max(m_image.size(), ProgramReadLimits::MIN_PROGRAM_IMAGE);
    if (!IsProgramImageIntact(m_image.data(), m_image.size()))
    {
        // Decoded only to name the program in the report; a damaged one is not added to the
        // project.
        CProgram damaged;
        damaged.DecodeImage(m_image.data(), m_image.size());
        m_skipped.push_back(StrFormat(DeviceText::ReadSkippedLine, damaged.GetNumber(),
                                      damaged.GetName().c_str(), DeviceText::ReadSkippedDamaged));
    }
    else
    {
        // Has to exist before the decoding and be gone before ShowSkipped, whose box would
        // otherwise be swallowed too. The end of this block sees to that.
        CCollectingMessages messages;
        CProgram program;
        // Cleared so that an older error is not taken for the reason of a refusal in this program.
        theApp.m_strLastError.clear();
        program.DecodeImage(m_image.data(), m_image.size());
        // Copied before AddProgram, which can put an error of its own into m_strLastError.
        const std::string setPointRefusal =
            messages.First().empty() ? theApp.m_strLastError : messages.First();
        const std::size_t entry = theApp.m_sysAttr.GetSetPointEntrySize();
        const std::size_t decodedSize = program.GetImageSize();
        if (!theApp.m_programs.AddProgram(program))
            m_skipped.push_back(StrFormat(DeviceText::ReadSkippedLine, program.GetNumber(),
                                          program.GetName().c_str(),
                                          theApp.m_strLastError.c_str()));
        else if (decodedSize < m_image.size() && entry > 0)
            m_skipped.push_back(StrFormat(
                DeviceText::ReadSetPointsLeftOut, program.GetNumber(), program.GetName().c_str(),
                static_cast<int>((m_image.size() - decodedSize) / entry), setPointRefusal.c_str()));
    }
    // Counts skipped programs too, since the device has sent them; otherwise the sequence would
    // ask for more programs than were announced.
    ++m_nRead;
    Progress(m_nRead * 100 / m_nAnnounced);
    if (m_nRead < m_nAnnounced)
    {
        ReadProgramStart();
        return;
    }
    StepDone(STEP_PROGRAMS);
    Progress(100);
    ShowSkipped();
    Finish(ESequenceResult::Succeeded);
}

// Programs already added stay in theApp's project, which is why the user is told how many of the
// announced ones were read. Finish comes last, after all the boxes.
void CReadSequence::FailPrograms()
{
    AfxMessageBox(DeviceText::ReadProgramsErrorBox, MB_OK | MB_ICONSTOP);
    Action(DeviceText::ReadProgramsErrorAction);
    AfxMessageBox(StrFormat(DeviceText::ReadPartial, m_nRead, m_nAnnounced), MB_OK | MB_ICONWARNING);
    ShowSkipped();
    Finish(ESequenceResult::Failed);
}

void CReadSequence::ShowSkipped()
{
    if (m_skipped.empty())
        return;
    AfxMessageBox(SkippedText(m_skipped), MB_OK | MB_ICONWARNING);
}
