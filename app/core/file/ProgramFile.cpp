// One program record of the project file (the file form, which differs from the device image).

#include "Program.h"

#include "TextField.h"

namespace
{
// A record stores at most this many characters of the name.
constexpr size_t kFileNameChars = 32;
} // namespace

ByteString CProgram::EncodeFile() const
{
    CByteWriter out;
    out.PutU16(m_nNumber);
    out.PutU32(m_nScaleFactor);
    out.PutCString(FileTextField(m_strName).substr(0, kFileNameChars));
    out.PutCString(FileTextField(m_strDescription));
    out.PutU16(SpeedCompMask());
    for (uint32_t i = 0; i < MAX_SPEEDCOMP_OUTPUTS; ++i)
    {
        out.PutU8(m_nDwellType[i]);
        PutSpeedCompWords(out, i);
    }
    out.PutBytes(m_setPoints.EncodeFile());
    return out.Take();
}

bool CProgram::DecodeFile(CByteReader& in)
{
    // The fields are written directly; a list holding this program must hear of it however the
    // decoding ends.
    struct NotifyOwner
    {
        CProgram& program;
        ~NotifyOwner() { program.Changed(); }
    } notify{*this};
    Reset();
    uint16_t number = 0;
    uint32_t scaleFactor = 0;
    if (!in.ReadU16(number) || !in.ReadU32(scaleFactor))
        return false;
    m_nNumber = number;
    m_nScaleFactor = scaleFactor;
    // Neither text is validated here: the list's add decides about the program.
    if (!in.ReadCString(m_strName) || !in.ReadCString(m_strDescription))
        return false;
    uint16_t mask = 0;
    if (!in.ReadU16(mask))
        return false;
    for (uint32_t i = 0; i < MAX_SPEEDCOMP_OUTPUTS; ++i)
    {
        m_bSpeedComp[i] = (mask >> i) & 1u;
        int8_t dwellType = 0;
        if (!in.ReadS8(dwellType))
            return false;
        // Stored signed: 0xFF becomes -1 (and so an invalid type, never a table index).
        m_nDwellType[i] = static_cast<uint32_t>(static_cast<int32_t>(dwellType));
        if (!ReadSpeedCompWords(in, i))
            return false;
    }
    return m_setPoints.ReadFile(in);
}
