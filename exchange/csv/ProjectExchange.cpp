#include "ProjectExchange.h"

#include "AppStrings.h"
#include "CsvTexts.h"
#include "Limits.h"
#include "MessageService.h"
#include "PathUtil.h"
#include "ProgressObserver.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "file/AtomicFile.h"
#include "file/FileTexts.h"
#include "file/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace
{
constexpr size_t kMaxCells = 5;
// Rows the system attributes are counted with in the estimate (they are 48).
constexpr uint32_t kEstimateSysAttrRows = 144;
constexpr uint32_t kEstimateProgramRows = 24;
constexpr int kSysAttrModZRows = 32;
constexpr int kSysAttrDebounceRows = 8;
constexpr int kHeaderKinds = 5;

std::string IgnoreModZLabel(int n)
{
    return StrFormat("%s%d%s", CsvText::IgnoreModZHead, n, CsvText::IgnoreModZTail);
}

// The file stores every value with "%d"; an out-of-table dwell type or ModZ value is written as
// its number instead of a name it does not have.
std::string DwellCell(uint32_t type)
{
    return DwellTypeText(static_cast<int32_t>(type));
}

class CAtomicTextSink : public ITextSink
{
public:
    explicit CAtomicTextSink(CAtomicFile& file) : m_file(file) {}
    bool Write(const std::string& text) override { return m_file.Write(text); }

private:
    CAtomicFile& m_file;
};
} // namespace

CProjectExchange::CProjectExchange() : m_busy(theApp.GetProgress()) {}

CProjectExchange::~CProjectExchange()
{
    // The busy window lives as long as the command's object.
    m_busy.Close();
}

int CProjectExchange::Message(const std::string& text, unsigned flags)
{
    m_strLastMessage = text;
    return theApp.GetMessageService().MessageBox(text, flags);
}

// ---------------------------------------------------------------------------------------------
// Export

void CProjectExchange::ComputeRowsEstimate()
{
    m_nRowsEstimate = kEstimateSysAttrRows;
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        if (const CProgram* program = theApp.m_programs.GetAt(i))
            m_nRowsEstimate += kEstimateProgramRows + program->GetSetPoints().GetCount();
    }
    m_nColumns = 5;
}

bool CProjectExchange::Export(const std::string& path)
{
    ComputeRowsEstimate();
    return ExportCsv(path);
}

bool CProjectExchange::Export(const FileChooser& choose)
{
    ComputeRowsEstimate();
    return ExportCsv(choose);
}

bool CProjectExchange::ExportCsv(const std::string& path)
{
    return ExportTo([&path] { return path; }, false);
}

bool CProjectExchange::ExportCsv(const FileChooser& choose)
{
    return ExportTo(choose, true);
}

void CProjectExchange::BuildProgramHeaderRow(const CProgram& program, int kind)
{
    m_nColumns = 3;
    switch (kind)
    {
    case 0:
        m_cells = {CsvText::ProgramHeader, CsvText::ProgramNo, program.GetNumberText()};
        break;
    case 1:
        m_cells = {CsvText::ProgramHeader, CsvText::ProgramName, program.GetName()};
        break;
    case 2:
        m_cells = {CsvText::ProgramHeader, CsvText::ProgramDescription, program.GetDescription()};
        break;
    case 3:
        m_cells = {CsvText::ProgramHeader, CsvText::ScaleFactor, program.GetScaleFactorText()};
        break;
    default:
        m_cells = {CsvText::ProgramHeader, CsvText::ChannelNo, CsvText::DwellType,
                   CsvText::SpeedCompOn, CsvText::SpeedCompOff};
        m_nColumns = 5;
        break;
    }
}

void CProjectExchange::BuildSpeedCompRow(const CProgram& program, int output)
{
    m_cells = {CsvText::SpeedComp, IntText(output + 1), DwellCell(program.GetDwellType(output)),
               IntText(program.GetSpeedCompOn(output)), IntText(program.GetSpeedCompOff(output))};
    m_nColumns = 5;
}

void CProjectExchange::BuildSetPointCaptionRow()
{
    m_cells = {CsvText::SetPointInfo, CsvText::ChannelNo, CsvText::DwellType, CsvText::On,
               CsvText::Off};
    m_nColumns = 5;
}

void CProjectExchange::BuildSetPointRow(uint32_t type, const CSetPoint& setPoint)
{
    m_cells = {CsvText::SetPointInfo, setPoint.GetChannelText(), DwellCell(type),
               setPoint.GetOnText(), setPoint.GetOffText()};
    m_nColumns = 5;
}

void CProjectExchange::BuildEndRow(const CProgram& program)
{
    m_cells = {CsvText::EndOfSetPoints, program.GetNumberText(), program.GetName()};
    m_nColumns = 3;
}

bool CProjectExchange::WriteCsvRow(ITextSink& out)
{
    std::string line;
    const size_t columns = std::min<size_t>(m_nColumns, m_cells.size());
    for (size_t i = 0; i < columns; ++i)
    {
        line += m_cells[i];
        line += ',';
    }
    if (!line.empty())
        line.pop_back();
    line += "\r\n";
    return out.Write(line);
}

bool CProjectExchange::WriteSystemAttributesCsv(ITextSink& out, int& row)
{
    const CSystemAttributes& sys = theApp.m_sysAttr;
    m_nColumns = 3;
    bool ok = true;
    auto put = [&](std::string label, std::string value)
    {
        m_cells = {CsvText::SysAttr, std::move(label), std::move(value)};
        ok = WriteCsvRow(out) && ok;
        m_busy.StepIt();
        ++row;
    };
    put(CsvText::MachineOffset, IntText(static_cast<int>(sys.GetMachineOffset())));
    put(CsvText::ScaleFactor, IntText(static_cast<int>(sys.GetScaleFactor())));
    put(CsvText::Direction,
        sys.GetDirection() == 0 ? CsvText::Clockwise : CsvText::CounterClockwise);
    for (int n = 1; n <= 3; ++n)
        put(IgnoreModZLabel(n), IntText(static_cast<int>(sys.GetIgnoreModZ(n - 1))));
    put(CsvText::ChannelNo, CsvText::ModZInput);
    for (int channel = 1; channel <= kSysAttrModZRows; ++channel)
        put(IntText(channel), ModZInputText(sys.GetModZInput(channel - 1)));
    put(CsvText::DebounceInput, CsvText::Status);
    for (int input = 1; input <= kSysAttrDebounceRows; ++input)
        put(IntText(input), sys.GetFastDebounce(input - 1) ? CsvText::True : CsvText::False);
    return ok;
}

bool CProjectExchange::WriteRows(ITextSink& out)
{
    int row = 0;
    bool ok = WriteSystemAttributesCsv(out, row);
    const int count = theApp.m_programs.GetCount();
    for (int i = 0; i < count && ok; ++i)
    {
        m_busy.StepIt();
        m_busy.SetLine3(CsvText::WritingHeader);
        const CProgram* program = theApp.m_programs.GetAt(i);
        if (program == nullptr)
            continue;
        for (int kind = 0; kind < kHeaderKinds; ++kind)
        {
            BuildProgramHeaderRow(*program, kind);
            ok = WriteCsvRow(out) && ok;
            m_busy.StepIt();
        }
        m_busy.SetLine3(CsvText::WritingSpeedComp);
        for (int output = 0; output < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++output)
        {
            BuildSpeedCompRow(*program, output);
            ok = WriteCsvRow(out) && ok;
            m_busy.StepIt();
        }
        const CSetPointList& setPoints = program->GetSetPoints();
        if (!setPoints.IsEmpty())
        {
            BuildSetPointCaptionRow();
            ok = WriteCsvRow(out) && ok;
            m_busy.StepIt();
        }
        m_busy.SetLine3(CsvText::WritingSetPoints);
        const int total = setPoints.GetCount();
        for (int k = 0; k < total; ++k)
        {
            const CSetPoint& setPoint = setPoints.Items()[static_cast<size_t>(k)];
            BuildSetPointRow(program->GetDwellType(static_cast<int>(setPoint.GetChannel()) - 1),
                             setPoint);
            ok = WriteCsvRow(out) && ok;
            m_busy.StepIt();
            m_busy.SetLine3(StrFormat(CsvText::WritingSetPoint, k + 1, total));
        }
        BuildEndRow(*program);
        ok = WriteCsvRow(out) && ok;
        m_busy.StepIt();
    }
    return ok;
}

bool CProjectExchange::ExportTo(const FileChooser& choose, bool dialog)
{
    m_busy.Show(CsvText::ExportTitle);
    m_busy.SetRange(0, static_cast<int>(m_nRowsEstimate) + 2);
    m_busy.SetLine2(CsvText::ExportLine2);
    if (dialog)
        m_busy.SetLine1(CsvText::OpeningDialog);
    m_busy.SetLine3("");
    const std::string path = choose ? choose() : std::string();
    if (path.empty())
    {
        // Only a dialog can be cancelled; an empty name given by a caller is a file that cannot
        // be created.
        if (!dialog)
            Message(CsvText::UnableToOpen + path, MB_OK);
        return false;
    }
    m_busy.StepIt();
    m_busy.SetLine1(CsvText::FileSelected);
    m_busy.SetLine1(CsvText::ExportingTo + FileName(path));

    const std::string fullPath = FullPath(path);
    CAtomicFile file(path);
    if (!file.Open())
    {
        Message(CsvText::UnableToOpen + fullPath, MB_OK);
        return false;
    }
    CAtomicTextSink sink(file);
    // Rows go to a temporary file; the target is replaced only when all of them are on disk.
    if (!WriteRows(sink) || !file.Commit())
    {
        Message(StrFormat(CsvText::WriteFailed, fullPath.c_str(), file.Error().c_str()),
                MB_OK | MB_ICONSTOP);
        return false;
    }
    Message(StrFormat(CsvText::Exported, fullPath.c_str()), MB_OK);
    m_busy.StepIt();
    return true;
}

std::string CProjectExchange::ExportCsvText()
{
    CStringTextSink sink;
    WriteRows(sink);
    return sink.Text();
}

// ---------------------------------------------------------------------------------------------
// Import: reading rows

bool CProjectExchange::SplitCsvLine(const std::string& line)
{
    m_cells.clear();
    // The model's texts and number conversions end at a NUL, which would cut a cell short
    // without a word.
    if (line.find('\0') != std::string::npos)
    {
        m_strLineError = StrFormat(CsvText::NulInLine, m_nLine);
        return false;
    }
    if (line.empty() || line.find(',') == std::string::npos)
        return true;
    std::vector<std::string> cells;
    size_t start = 0;
    // A comma in the very first character belongs to cell 0.
    size_t comma = line.find(',', 1);
    while (comma != std::string::npos && cells.size() <= kMaxCells)
    {
        cells.push_back(line.substr(start, comma - start));
        start = comma + 1;
        comma = line.find(',', start);
    }
    cells.push_back(line.substr(start));
    if (cells.size() > kMaxCells)
    {
        // Dropping the extra cells would cut a text short without a word; refuse the line.
        m_strLineError = StrFormat(CsvText::TooManyCells, m_nLine);
        return false;
    }
    m_cells = std::move(cells);
    return true;
}

bool CProjectExchange::ReadRow(CCsvLineReader& in)
{
    std::string line;
    if (!in.ReadLine(line))
    {
        m_cells.clear();
        if (!in.Failed())
            return true;
        m_strLineError = in.Error();
        return false;
    }
    m_nLine = in.LineNumber();
    return SplitCsvLine(line);
}

bool CProjectExchange::RowStartsWith(std::initializer_list<const char*> cells, size_t minimum) const
{
    if (m_cells.size() < std::max(minimum, cells.size()))
        return false;
    size_t i = 0;
    for (const char* cell : cells)
    {
        if (m_cells[i++] != cell)
            return false;
    }
    return true;
}

std::string CProjectExchange::CellsFrom(size_t first) const
{
    // A name or description holding commas arrives split; it is joined back as far as the five
    // cells of a line carry it. A spreadsheet that saves the file pads every row to five cells:
    // empty cells at the end of a five-cell row are that padding, not part of the text. A shorter
    // row is not padded, so a text ending in a comma keeps it.
    size_t end = m_cells.size();
    if (end == kMaxCells)
    {
        while (end > first + 1 && m_cells[end - 1].empty())
            --end;
    }
    std::string text;
    for (size_t i = first; i < end; ++i)
    {
        if (i > first)
            text += ',';
        text += m_cells[i];
    }
    return text;
}

bool CProjectExchange::ReadSystemAttributesCsv(CCsvLineReader& in)
{
    CSystemAttributes& sys = theApp.m_sysAttr;
    if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr, CsvText::MachineOffset}, 3))
        return false;
    // The offset is checked against the scale factor of the file, which its next row holds.
    const std::string offset = m_cells[2];
    if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr, CsvText::ScaleFactor}, 3) ||
        !sys.SetScaleFactor(m_cells[2]))
    {
        // Without a usable scale-factor row the offset still fits the scale factor in force.
        sys.SetMachineOffset(offset);
        return false;
    }
    if (!sys.SetMachineOffset(offset))
        return false;
    if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr, CsvText::Direction}, 3))
        return false;
    sys.SetDirection(m_cells[2] == CsvText::Clockwise ? 0u : 1u);
    for (int n = 1; n <= 3; ++n)
    {
        const std::string label = IgnoreModZLabel(n);
        if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr, label.c_str()}, 3))
            return false;
        sys.SetIgnoreModZ(m_cells[2], n - 1); // a refused value keeps the old one
    }
    if (!ReadRow(in) ||
        !RowStartsWith({CsvText::SysAttr, CsvText::ChannelNo, CsvText::ModZInput}, 3))
        return false;
    for (int channel = 1; channel <= kSysAttrModZRows; ++channel)
    {
        const std::string number = IntText(channel);
        if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr, number.c_str()}, 3))
            return false;
        // A text that names no ModZ input leaves the channel without one.
        const int input = ModZInputFromName(m_cells[2]);
        if (input >= 0)
            sys.SetModZInput(static_cast<uint32_t>(input), channel - 1);
    }
    if (!ReadRow(in) ||
        !RowStartsWith({CsvText::SysAttr, CsvText::DebounceInput, CsvText::Status}, 3))
    {
        return false;
    }
    for (int input = 1; input <= kSysAttrDebounceRows; ++input)
    {
        if (!ReadRow(in) || !RowStartsWith({CsvText::SysAttr}, 3))
            return false;
        sys.SetFastDebounce(m_cells[2] == CsvText::True, input - 1);
    }
    return true;
}

bool CProjectExchange::ReadProgramHeaderCsv(CCsvLineReader& in, CProgram& program)
{
    if (!ReadRow(in) || !RowStartsWith({CsvText::ProgramHeader, CsvText::ProgramNo}, 3) ||
        !program.SetNumber(m_cells[2]))
    {
        return false;
    }
    // A refused name would leave a program without a name in the project.
    if (!ReadRow(in) || !RowStartsWith({CsvText::ProgramHeader, CsvText::ProgramName}, 3) ||
        !program.SetName(CellsFrom(2)))
    {
        return false;
    }
    // Any other line here is passed over, as the format always did; the description is taken
    // from its own row only (a row without a third cell holds an empty one).
    if (!ReadRow(in))
        return false;
    if (RowStartsWith({CsvText::ProgramHeader, CsvText::ProgramDescription}, 2))
        program.SetDescription(CellsFrom(2));
    if (!ReadRow(in) || !RowStartsWith({CsvText::ProgramHeader, CsvText::ScaleFactor}, 3) ||
        !program.SetScaleFactor(m_cells[2]))
    {
        return false;
    }
    // The caption row.
    return ReadRow(in);
}

bool CProjectExchange::ReadSpeedCompCsv(CCsvLineReader& in, CProgram& program)
{
    for (int i = 0; i < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++i)
    {
        if (!ReadRow(in) || m_cells.size() != kMaxCells || m_cells[0] != CsvText::SpeedComp ||
            !ApplySpeedCompRow(program))
        {
            return false;
        }
    }
    return true;
}

bool CProjectExchange::ApplySpeedCompRow(CProgram& program)
{
    if (m_cells.size() < kMaxCells)
        return false;
    const int channel = AtoiLike(m_cells[1]);
    // The dwell-type setter takes channel indexes 0 .. 31 only.
    if (channel < 1 || channel > static_cast<int>(MAX_CHANNELS))
        return false;
    const int index = channel - 1;
    const int named = DwellTypeFromName(m_cells[2]);
    program.SetDwellType(named >= 0 ? static_cast<uint32_t>(named) : DwellAngleOnAngleOff, index);
    if (!program.SetSpeedCompOn(m_cells[3], index) || !program.SetSpeedCompOff(m_cells[4], index))
        return false;
    // The file has no flag column; the program editor enables compensation for any value not 0.
    if (AtoiLike(m_cells[3]) != 0 || AtoiLike(m_cells[4]) != 0)
        program.SetSpeedComp(true, index);
    return true;
}

bool CProjectExchange::ApplySetPointRow(CProgram& program)
{
    if (m_cells.size() < kMaxCells)
        return false;
    CSetPoint setPoint;
    if (!setPoint.SetChannel(m_cells[1]))
        return false;
    const uint32_t channel = setPoint.GetChannel();
    const int index = static_cast<int>(channel) - 1;
    auto queuedOn = [&](uint32_t ch)
    {
        return std::any_of(m_queued.begin(), m_queued.end(),
                           [ch](const CSetPoint& s) { return s.GetChannel() == ch; });
    };
    // Channels 17 .. 32 have no speed-compensation row; their dwell type travels only in the
    // setpoint rows, so the first row of such a channel sets it.
    if (channel > MAX_SPEEDCOMP_OUTPUTS && !queuedOn(channel) &&
        !program.GetSetPoints().HasSetPointOn(channel))
    {
        const int named = DwellTypeFromName(m_cells[2]);
        if (named >= 0)
            program.SetDwellType(static_cast<uint32_t>(named), index);
    }
    const uint32_t type = program.GetDwellType(index);
    if (!setPoint.SetOn(type, m_cells[3]) || !setPoint.SetOff(type, m_cells[4]))
        return false;
    if (program.SetPointExists(setPoint) ||
        std::find(m_queued.begin(), m_queued.end(), setPoint) != m_queued.end())
    {
        return false;
    }
    m_queued.push_back(setPoint);
    return true;
}

bool CProjectExchange::AddQueuedSetPoints(CProgram& program)
{
    // The sorted insertion puts a setpoint in front of the ones with the same channel and on
    // value; adding from the last row back keeps such setpoints in the order the file lists them.
    std::vector<CSetPoint> queued;
    queued.swap(m_queued);
    // The list checks the size against the project, which still holds this program without the
    // setpoints being added here; measured so, a file could carry the project past the device's
    // memory. So the project with the program as it grows must stay below the limit, as an added
    // program must.
    const int index = theApp.m_programs.FindIndex(program);
    const CProgram* stored = index >= 0 ? theApp.m_programs.GetAt(index) : nullptr;
    const uint32_t others = stored ? theApp.GetProjectSize() - stored->GetImageSize() : 0;
    const uint32_t entry = theApp.m_sysAttr.GetSetPointEntrySize();
    for (auto it = queued.rbegin(); it != queued.rend(); ++it)
    {
        if (stored && others + program.GetImageSize() + entry >= MAX_PROJECT_SIZE)
        {
            theApp.m_strLastError = AppText::ProjectSizeLimit;
            // As the program's own add does when its list refuses.
            Message(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
            return false;
        }
        if (!program.AddSetPoint(*it))
            return false;
    }
    return true;
}

bool CProjectExchange::ReadSetPointsCsv(CCsvLineReader& in, CProgram& program)
{
    m_queued.clear();
    // After the speed-compensation rows comes the caption, or, for a program without setpoints,
    // directly its end row.
    if (!ReadRow(in))
        return false;
    bool pending = true; // the row in m_cells still needs handling
    if (RowStartsWith({CsvText::SetPointInfo, CsvText::ChannelNo, CsvText::DwellType}, 3))
        pending = false;
    for (;;)
    {
        if (!pending && !ReadRow(in))
            return false;
        pending = false;
        if (m_cells.empty() || m_cells[0] == CsvText::EndOfSetPoints)
            break;
        if (m_cells.size() != kMaxCells || m_cells[0] != CsvText::SetPointInfo ||
            !ApplySetPointRow(program))
        {
            m_queued.clear();
            return false;
        }
    }
    return AddQueuedSetPoints(program);
}

// ---------------------------------------------------------------------------------------------
// Import: the whole file

bool CProjectExchange::FailStep(const char* text)
{
    if (!m_strLineError.empty())
        Message(m_strLineError, MB_OK | MB_ICONSTOP);
    else
        Message(text, MB_OK | MB_ICONSTOP);
    return false;
}

bool CProjectExchange::Import(const std::string& path)
{
    return ImportCsv(path);
}

bool CProjectExchange::Import(const FileChooser& choose)
{
    return ImportCsv(choose);
}

bool CProjectExchange::ImportCsv(const std::string& path)
{
    return ImportFrom([&path] { return path; }, false);
}

bool CProjectExchange::ImportCsv(const FileChooser& choose)
{
    return ImportFrom(choose, true);
}

bool CProjectExchange::ImportFrom(const FileChooser& choose, bool dialog)
{
    m_busy.Show(CsvText::ImportTitle);
    m_busy.SetLine2(CsvText::ImportLine2);
    if (dialog)
        m_busy.SetLine1(CsvText::OpeningDialog);
    m_busy.SetLine3("");
    const std::string path = choose ? choose() : std::string();
    // Only a dialog can be cancelled; an empty name given by a caller cannot be opened below.
    if (path.empty() && dialog)
        return false;
    m_busy.SetLine1(CsvText::FileSelected);
    m_busy.SetLine1(CsvText::ImportingFrom + FileName(path));

    // Everything up to the check of the first line happens before the project is touched, so a
    // wrong name or a wrong file costs nothing.
    const std::string fullPath = FullPath(path);
    CInputFile file;
    if (!file.Open(path, CCsvLineReader::MaxTextSize))
    {
        // The system's reasons were never shown here; the ones it has no words for are.
        std::string text = CsvText::UnableToOpen + fullPath;
        if (file.TooLarge() || file.Error() == FileText::InputNotAFile)
            text += "\n" + file.Error();
        Message(text, MB_OK);
        return false;
    }
    CCsvLineReader in(file);
    return ImportChecked(in, fullPath);
}

bool CProjectExchange::ImportCsvText(std::string_view text, const std::string& fileName)
{
    CCsvLineReader in(text);
    return ImportCsvLines(in, fileName);
}

bool CProjectExchange::ImportCsvLines(CCsvLineReader& in, const std::string& fileName)
{
    m_busy.Show(CsvText::ImportTitle);
    m_busy.SetLine2(CsvText::ImportLine2);
    m_busy.SetLine3("");
    m_busy.SetLine1(CsvText::FileSelected);
    m_busy.SetLine1(CsvText::ImportingFrom + fileName);
    return ImportChecked(in, fileName);
}

bool CProjectExchange::HoldsProject(CCsvLineReader& in, const std::string& name)
{
    // Every export begins with the system attributes; a file whose first line is not one of
    // their rows (an empty file, a file of empty lines, another kind of file) holds no project.
    static const std::string head = std::string(CsvText::SysAttr) + ",";
    std::string first;
    const bool read = in.ReadLine(first);
    if (read)
        in.Unread();
    if (read && first.compare(0, head.size(), head) == 0)
        return true;
    if (in.InputFailed())
        Message(in.Error(), MB_OK | MB_ICONSTOP);
    else
        Message(StrFormat(CsvText::NoProject, name.c_str()), MB_OK | MB_ICONSTOP);
    return false;
}

bool CProjectExchange::ImportChecked(CCsvLineReader& in, const std::string& name)
{
    if (!HoldsProject(in, name))
        return false;
    if (m_beforeReplace && !m_beforeReplace())
        return false;
    theApp.m_programs.RemoveAll();
    return ImportLines(in);
}

bool CProjectExchange::ImportLines(CCsvLineReader& in)
{
    m_strLineError.clear();
    m_nLine = 0;
    m_busy.SetRange(1, static_cast<int>(std::min<uint64_t>(in.Size(), INT32_MAX)));
    m_busy.SetPos(1);
    // From here on the project holds what the file gave it.
    theApp.SetModified(true);

    // A section that does not match is not reported by itself: the program rows after it fail.
    ReadSystemAttributesCsv(in);
    if (!m_strLineError.empty())
        return FailStep(nullptr);

    for (;;)
    {
        in.SkipEmptyLines();
        if (in.Failed())
        {
            m_strLineError = in.Error();
            return FailStep(nullptr);
        }
        if (in.AtEnd())
            break;
        CProgram program;
        m_busy.SetLine1(CsvText::ReadingHeader);
        if (!ReadProgramHeaderCsv(in, program))
            return FailStep(CsvText::ErrorHeader);
        m_busy.SetLine1(CsvText::ReadingSpeedComp);
        if (!ReadSpeedCompCsv(in, program))
            return FailStep(CsvText::ErrorSpeedComp);
        if (!theApp.m_programs.AddProgram(program))
            return FailStep(CsvText::ErrorAddProgram);
        theApp.RefreshProgramView();
        // The setpoint ranges follow the selected program, which must be this one.
        theApp.SetSelectedProgramIndex(theApp.m_programs.FindIndex(program));
        if (!theApp.SelectProgram(program))
            return FailStep(CsvText::ErrorListProgram);
        m_busy.SetLine1(CsvText::ReadingSetPoints);
        if (!ReadSetPointsCsv(in, program))
            return FailStep(CsvText::ErrorSetPoints);
        if (!theApp.m_programs.ModifyProgram(program))
            return FailStep(CsvText::ErrorModifyProgram);
        theApp.RefreshProgramView();
    }
    Message(CsvText::Imported, MB_OK);
    return true;
}
