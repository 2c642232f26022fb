/*
 * Turns a saved backup into the blocks and requests of a transfer plan. BuildFilePlan first tries
 * the raw device images, which BuildImagesPlan checks and CutImage splits without changing a
 * program byte. If that fails, it reads the project file and has the plan built from the model,
 * with the open project put aside meanwhile. `bExact` tells the caller which way was taken.
 */
#include "BackupRestore.h"

#include "DeviceImagesFile.h"
#include "DeviceTexts.h"
#include "TextUtil.h"

#include "DRAXOComm/CommDefs.h"

namespace
{
// Where the system-attributes image keeps its program count.
constexpr std::size_t SYSATTR_PROGRAM_COUNT = 67;
// A block takes entries while they leave room for the checksum and the block's own bytes, as
// CProgram::SendImage fills it.
constexpr std::size_t BLOCK_FILL_LIMIT = 225;
constexpr std::size_t BLOCK_FILL_RESERVE = 8;

bool CutImage(const std::vector<std::uint8_t>& image, std::size_t entrySize,
              std::vector<std::vector<std::uint8_t>>& blocks)
{
    // The head ends with the setpoint count at [byte 5 + 5], [byte 5 + 6].
    if (image.size() < 8)
        return false;
    // Byte 5 is a length that moves the count. If it is 10, the count is at 15 and 16 and the
    // entries start at 17.
    const std::size_t countAt = static_cast<std::size_t>(image[5]) + 5;
    if (countAt + 2 > image.size())
        return false;
    const std::size_t count = static_cast<std::size_t>(image[countAt]) << 8 | image[countAt + 1];
    const std::size_t headEnd = countAt + 2;
    // The exact match of sizes also guarantees that the entry offsets used below stay inside the
    // image.
    if (headEnd + count * entrySize + 2 != image.size())
        return false;
    std::uint8_t sequence = 0;
    bool first = true;
    std::vector<std::uint8_t> buffer(image.begin(), image.begin() + static_cast<long>(headEnd));
    std::uint8_t inBlock = 0;
    // A block starts with its sequence number, its flags and its number of entries. Flag 1 marks
    // the first block and 2 the last, so a program that fits in one block has 3.
    const auto flush = [&](bool last)
    {
        std::vector<std::uint8_t> block = {sequence++,
                                           static_cast<std::uint8_t>((first ? 1 : 0) | (last ? 2 : 0)),
                                           inBlock};
        block.insert(block.end(), buffer.begin(), buffer.end());
        blocks.push_back(std::move(block));
        buffer.clear();
        inBlock = 0;
        first = false;
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        // An entry goes in while the buffer stays within 217 bytes, which is 225 less 8. A long
        // head may therefore leave in a block of its own with no entries.
        if (buffer.size() + entrySize + BLOCK_FILL_RESERVE > BLOCK_FILL_LIMIT)
            flush(false);
        const auto at = image.begin() + static_cast<long>(headEnd + i * entrySize);
        buffer.insert(buffer.end(), at, at + static_cast<long>(entrySize));
        ++inBlock;
    }
    // The image's two closing bytes follow the last entry without a test for room, since the
    // reserve has kept space for them.
    buffer.insert(buffer.end(), image.end() - 2, image.end());
    flush(true);
    // The head is never split, so its length alone could make a block too large.
    for (const auto& block : blocks)
        if (block.size() > MAX_CHUNK)
            return false;
    return true;
}
} // namespace

// The plan is filled as the programs are checked, so after a failure it may hold some of them and
// must not be used.
bool BuildImagesPlan(const SDeviceImages& images, STransferPlan& plan, std::string& error)
{
    plan = STransferPlan{};
    CSystemAttributes attr;
    if (images.sysAttr.size() != SYSATTR_IMAGE_SIZE ||
        !attr.DecodeImage(images.sysAttr.data(), images.sysAttr.size()))
    {
        error = DeviceText::ImagesSysAttrDamaged;
        return false;
    }
    std::uint32_t size = SYSATTR_IMAGE_SIZE;
    for (std::size_t i = 0; i < images.programs.size(); ++i)
    {
        const std::vector<std::uint8_t>& image = images.programs[i];
        STransferPlan::SProgram entry;
        // The zero for a too short image never reaches the plan, because CutImage refuses anything
        // under 8 bytes.
        entry.nNumber = image.size() >= 8 ? static_cast<std::uint32_t>(image[6] << 8 | image[7]) : 0;
        if (!IsProgramImageIntact(image.data(), image.size()) ||
            !CutImage(image, attr.GetSetPointEntrySize(), entry.blocks))
        {
            error = StrFormat(DeviceText::ImagesProgramDamaged, static_cast<int>(i + 1));
            return false;
        }
        size += static_cast<std::uint32_t>(image.size());
        plan.programs.push_back(std::move(entry));
    }
    if (size > MAX_PROJECT_SIZE)
    {
        error = StrFormat(DeviceText::TransferProjectTooLarge, size, MAX_PROJECT_SIZE);
        return false;
    }
    plan.dwProjectSize = size;
    // The image goes back as it came; only a count that disagrees with the programs is mended.
    std::vector<std::uint8_t> sysAttr = images.sysAttr;
    const std::size_t programs = images.programs.size();
    // The count is stored high byte first: 300 programs give 1 and 44. The size test above makes
    // both positions valid.
    sysAttr[SYSATTR_PROGRAM_COUNT] = static_cast<std::uint8_t>(programs >> 8);
    sysAttr[SYSATTR_PROGRAM_COUNT + 1] = static_cast<std::uint8_t>(programs);
    plan.sysAttrRequest = {0x00, 0x03, static_cast<std::uint8_t>(sysAttr.size())};
    plan.sysAttrRequest.insert(plan.sysAttrRequest.end(), sysAttr.begin(), sysAttr.end());
    return true;
}

bool BuildFilePlan(const std::string& path, STransferPlan& plan, bool& bExact, std::string& error)
{
    SDeviceImages images;
    // A failure here is not final; it leads to the project file below.
    bExact = DeviceImagesFile::Read(path, images) && BuildImagesPlan(images, plan, error);
    if (bExact)
        return true;
    SProjectCopy project;
    std::vector<std::string> warnings;
    if (!ReadProjectFile(path, project, error, warnings))
        return false;
    // A project read only in part is refused, as sending it would lose what could not be read.
    if (!warnings.empty())
    {
        error = warnings.front();
        return false;
    }
    // The plan is built before `aside` goes out of scope and brings the open project back. The
    // attributes are set before the programs because program sizes depend on their setpoint width.
    CProjectAside aside;
    theApp.m_sysAttr = project.attr;
    theApp.m_programs = project.programs;
    return BuildTransferPlan(plan, error);
}
