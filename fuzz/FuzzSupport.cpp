/*
 * Puts theApp into the same state before an input and afterwards encodes the images of what was
 * loaded. Messages are answered with their default, so no run waits for a user.
 */
#include "FuzzSupport.h"

#include "MessageService.h"
#include "ProgressObserver.h"
#include "RecordingBlockSink.h"
#include "ZORVEApp.h"

namespace
{
class CSilentMessages : public IMessageService
{
public:
    int MessageBox(const std::string&, unsigned flags) override { return DefaultAnswer(flags); }
};

// Static because theApp is handed their addresses, which must stay good from one input to the
// next.
CSilentMessages g_messages;
CNullProgressObserver g_progress;
} // namespace

void FuzzResetProject()
{
    theApp.SetMessageService(&g_messages);
    theApp.SetProgressObserver(&g_progress);
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    // The reset keeps the program count, which FuzzBuildImages sets; every input starts alike.
    theApp.m_sysAttr.SetProgramCount(0);
    theApp.SetSelectedProgramIndex(-1);
}

void FuzzBuildImages()
{
    theApp.m_sysAttr.SetProgramCount(static_cast<uint32_t>(theApp.m_programs.GetCount()));
    (void)theApp.m_sysAttr.EncodeImage();
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        CProgram* program = theApp.m_programs.GetAt(i);
        // Programs that cannot be built are skipped, not treated as failures.
        if (!program->CanBuildImage())
            continue;
        ByteString image;
        program->EncodeImage(image);
        CRecordingBlockSink sink;
        program->SendImage(sink);
    }
}
