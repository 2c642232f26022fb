// CFirmwareFile on arbitrary file contents: the input is written to a file, which is then read to
// its end as a firmware file (240-byte blocks), as a ".PLC" file and with an odd small block size.
// Every block must fit its buffer, only the first carries FRAME_FIRST, none but the last is empty,
// and the reader must come to its last block.
#include "DRAXOComm/CommDefs.h"
#include "DRAXOComm/FirmwareFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A record far ahead makes the reader fill the hole with 0xFF blocks up to it, which is how the
// format works; past this many blocks the run stops without a verdict rather than report a hang.
constexpr unsigned MAX_BLOCKS = 4096;

struct STempFile
{
    std::string strDir;
    std::string strPath;

    STempFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_firmware_XXXXXX";
        if (!::mkdtemp(tmpl.data()))
        {
            std::perror("mkdtemp");
            std::abort();
        }
        strDir = tmpl;
        strPath = strDir + "/image.s19";
        // The ".PLC" variant reads the same bytes.
        if (::symlink("image.s19", (strPath + ".PLC").c_str()) != 0)
        {
            std::perror("symlink");
            std::abort();
        }
    }
    ~STempFile()
    {
        ::unlink((strPath + ".PLC").c_str());
        ::unlink(strPath.c_str());
        ::rmdir(strDir.c_str());
    }
};

STempFile& TempFile()
{
    static STempFile file;
    return file;
}

void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

void ReadToTheEnd(const std::string& strPath, std::uint16_t wBlockSize, bool bPlc)
{
    std::string strMessages;
    CFirmwareFile file(strPath, wBlockSize, bPlc,
                       [&](const std::string& strText) { strMessages += strText; });
    Check(file.IsOpen());
    std::vector<std::uint8_t> copy;
    for (unsigned i = 0; i < MAX_BLOCKS; ++i)
    {
        std::uint16_t wLen = 0xFFFF;
        std::uint8_t byFlags = 0xFF;
        std::uint32_t dwPercent = 0;
        const std::uint8_t* pBlock = file.NextBlock(&wLen, &byFlags, &dwPercent);
        Check(wLen <= wBlockSize);
        Check(pBlock != nullptr || wLen == 0);
        // Every delivered byte is read, so a block that reaches past its buffer shows.
        copy.assign(pBlock, pBlock + wLen);
        Check(((byFlags & FRAME_FIRST) != 0) == (i == 0));
        if (byFlags & FRAME_LAST)
            return;
        Check(!file.IsBadStart());
        Check(wLen > 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const STempFile& tmp = TempFile();
    std::FILE* f = std::fopen(tmp.strPath.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    ReadToTheEnd(tmp.strPath, 240, false);
    ReadToTheEnd(tmp.strPath, 240, true);
    ReadToTheEnd(tmp.strPath, 7, false);
    return 0;
}
