// The project-file reader on arbitrary bytes, then everything a loaded project feeds: saving it
// again and building its device images. A file saved from what was loaded must load back to the
// same bytes, unless a name is longer than the 32 characters a file record keeps (two such names
// may become one, and the reload then leaves one program out).
#include "FuzzSupport.h"
#include "Limits.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResetProject();
    CProjectFile file;
    if (file.Read(data, size, "fuzz.zrv") == CProjectFile::Result::Refused)
        return 0;
    (void)theApp.GetProjectSize();
    const ByteString saved = CProjectFile::Encode();
    bool namesFit = true;
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        namesFit = namesFit && theApp.m_programs.GetAt(i)->GetName().size() <= MAX_PROGRAM_NAME + 1;

    FuzzResetProject();
    CProjectFile again;
    const CProjectFile::Result reloaded = again.Read(saved, "saved.zrv");
    if (namesFit && (reloaded != CProjectFile::Result::Loaded || CProjectFile::Encode() != saved))
        std::abort();

    FuzzBuildImages();
    return 0;
}
