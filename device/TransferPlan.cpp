#include "TransferPlan.h"

#include "DeviceTexts.h"
#include "RecordingBlockSink.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include "DRAXOComm/CommDefs.h"

std::size_t STransferPlan::RequestCount() const
{
    std::size_t n = sysAttrRequest.empty() ? 0 : 1;
    for (const SProgram& program : programs)
        n += program.blocks.size();
    return n;
}

bool BuildTransferPlan(STransferPlan& plan, std::string& error)
{
    plan = STransferPlan{};
    const int count = theApp.m_programs.GetCount();
    for (int i = 0; i < count; ++i)
    {
        if (!theApp.m_programs.GetAt(i)->CanBuildImage())
        {
            error = theApp.m_strLastError;
            return false;
        }
    }
    plan.dwProjectSize = theApp.GetProjectSize();
    if (plan.dwProjectSize > MAX_PROJECT_SIZE)
    {
        error = StrFormat(DeviceText::TransferProjectTooLarge, plan.dwProjectSize,
                          MAX_PROJECT_SIZE);
        return false;
    }

    // The system attributes travel as a single frame with a multi-frame header: sequence 0,
    // flags 3 (first and last), and the image length as one byte.
    // The count goes into a copy: a transfer sends the project, it does not change it.
    CSystemAttributes attr = theApp.m_sysAttr;
    attr.SetProgramCount(static_cast<uint32_t>(count));
    const ByteString image = attr.EncodeImage();
    plan.sysAttrRequest = {0x00, 0x03, static_cast<std::uint8_t>(image.size())};
    plan.sysAttrRequest.insert(plan.sysAttrRequest.end(), image.begin(), image.end());

    plan.programs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        CProgram* program = theApp.m_programs.GetAt(i);
        CRecordingBlockSink sink;
        if (!program->SendImage(sink))
        {
            error = theApp.m_strLastError;
            return false;
        }
        STransferPlan::SProgram entry;
        entry.nNumber = program->GetNumber();
        for (const auto& block : sink.Blocks())
        {
            // A block must fit one request frame, wrapped for a master or not.
            if (block.size() > MAX_CHUNK)
            {
                error = StrFormat(DeviceText::SendProgramError, static_cast<int>(entry.nNumber));
                return false;
            }
            entry.blocks.emplace_back(block.begin(), block.end());
        }
        plan.programs.push_back(std::move(entry));
    }
    return true;
}
