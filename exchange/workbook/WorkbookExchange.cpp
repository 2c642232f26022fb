/*
 * Converts between the project and worksheet rows by reusing the CSV code in both directions.
 * Export lets the CSV builders fill their cells, captures these row by row and hands the rows to
 * the workbook writer. Import turns the sheet back into CSV text, one line per worksheet row, and
 * feeds it to the CSV readers. CheckSheet is a separate pass that leaves the project alone, so it
 * has to run before Import, which adds programs as it goes and keeps those already added when a
 * later one fails.
 */
#include "WorkbookExchange.h"

#include "MessageService.h"
#include "PathUtil.h"
#include "ProgressObserver.h"
#include "TextUtil.h"
#include "WorkbookTexts.h"
#include "ZORVEApp.h"
#include "csv/CsvTexts.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int kHeaderKinds = 5;
// The number of lines a program header needs on import; Fail uses it to tell a sheet that stops
// too soon from a bad row.
constexpr int kHeaderRows = 5;
// Serves three purposes that must agree: rows written per program, rows expected on import, and
// the highest output number CheckSheet accepts.
constexpr int kSpeedCompRows = 16;

// A cell is one cell however many commas or line breaks it holds, while the CSV readers split
// lines at both. They travel as control characters no project text holds and are put back into
// the name and description, the only fields that keep text.
constexpr char kComma = '\x1F';
constexpr char kLineFeed = '\x1E';
constexpr char kReturn = '\x1D';

// Swaps character for character, so the text keeps its length and Unescape can restore it exactly.
std::string Escape(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
    {
        if (ch == ',')
            ch = kComma;
        else if (ch == '\n')
            ch = kLineFeed;
        else if (ch == '\r')
            ch = kReturn;
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out = text;
    for (char& ch : out)
    {
        if (ch == kComma)
            ch = ',';
        else if (ch == kLineFeed)
            ch = '\n';
        else if (ch == kReturn)
            ch = '\r';
    }
    return out;
}

// Rows of three cells are read from A .. C, all others from A .. E, as the format defines them.
int RowWidth(std::string_view first, std::string_view second)
{
    if (first == CsvText::SysAttr || first == CsvText::EndOfSetPoints)
        return 3;
    // The same label starts rows of both widths, so the second cell decides: with the channel
    // caption there the row runs to E, otherwise it ends at C.
    if (first == CsvText::ProgramHeader && second != CsvText::ChannelNo)
        return 3;
    return 5;
}

// Catches each row the CSV builders write, cell for cell.
class CRowCapture : public ITextSink
{
public:
    // Keeps references to both arguments, so the exchange and the row vector must outlive the
    // capture.
    CRowCapture(const CProjectExchange& csv, std::vector<WorkbookRow>& rows) : m_csv(csv), m_rows(rows)
    {
    }
    // Ignores the finished line and takes the cells it was made from, since splitting the line
    // again would break cells that contain commas.
    bool Write(const std::string&) override
    {
        Take(-1);
        return true;
    }
    // The row the builders hold now; `textCell` is a cell to keep as text whatever it holds.
    void Take(int textCell)
    {
        const std::vector<std::string>& cells = m_csv.Cells();
        WorkbookRow row;
        const size_t columns = std::min<size_t>(m_csv.GetColumns(), cells.size());
        row.cells.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(columns));
        row.textOnly.assign(columns, false);
        // The index counts from 0, so 2 marks column C; -1 marks no cell.
        if (textCell >= 0 && static_cast<size_t>(textCell) < columns)
            row.textOnly[static_cast<size_t>(textCell)] = true;
        m_rows.push_back(std::move(row));
    }

private:
    const CProjectExchange& m_csv;
    std::vector<WorkbookRow>& m_rows;
};
} // namespace

int CWorkbookExchange::Message(const std::string& text, unsigned flags)
{
    m_strLastMessage = text;
    return theApp.GetMessageService().MessageBox(text, flags);
}

// ---------------------------------------------------------------------------------------------
// Export

std::vector<WorkbookRow> CWorkbookExchange::BuildRows()
{
    IProgressObserver& busy = theApp.GetProgress();
    std::vector<WorkbookRow> rows;
    CRowCapture capture(m_csv, rows);
    int row = 0;
    // The system attributes arrive through the capture's Write. The program rows below are built
    // one at a time and taken by hand, because some need a cell marked as text.
    m_csv.WriteSystemAttributesCsv(capture, row);
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        busy.StepIt();
        busy.SetLine3(CsvText::WritingHeader);
        const CProgram* program = theApp.m_programs.GetAt(i);
        if (program == nullptr)
            continue;
        for (int kind = 0; kind < kHeaderKinds; ++kind)
        {
            m_csv.BuildProgramHeaderRow(*program, kind);
            // Name and description stay texts even when they read like numbers.
            capture.Take(kind == 1 || kind == 2 ? 2 : -1);
            busy.StepIt();
        }
        busy.SetLine3(CsvText::WritingSpeedComp);
        for (int output = 0; output < kSpeedCompRows; ++output)
        {
            m_csv.BuildSpeedCompRow(*program, output);
            capture.Take(-1);
            busy.StepIt();
        }
        const CSetPointList& setPoints = program->GetSetPoints();
        // A program without setpoints gets no caption row, just its end row after the speed
        // compensation.
        if (!setPoints.IsEmpty())
        {
            m_csv.BuildSetPointCaptionRow();
            capture.Take(-1);
            busy.StepIt();
        }
        busy.SetLine3(CsvText::WritingSetPoints);
        const int total = setPoints.GetCount();
        for (int k = 0; k < total; ++k)
        {
            const CSetPoint& setPoint = setPoints.Items()[static_cast<size_t>(k)];
            // Channels count from 1 in a setpoint but from 0 in the dwell type lookup, so channel
            // 3 asks for index 2.
            m_csv.BuildSetPointRow(
                program->GetDwellType(static_cast<int>(setPoint.GetChannel()) - 1), setPoint);
            capture.Take(-1);
            busy.StepIt();
            busy.SetLine3(StrFormat(WorkbookText::WritingSetPoint, k + 1, total));
        }
        m_csv.BuildEndRow(*program);
        capture.Take(2);
        busy.StepIt();
    }
    return rows;
}

bool CWorkbookExchange::Export(const std::string& path, bool announce)
{
    IProgressObserver& busy = theApp.GetProgress();
    int estimate = 144;
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        // Matches the progress steps of BuildRows: 1 for the program, 5 header rows, 16 speed
        // compensation rows, 1 caption, 1 end row, plus the setpoints. With 10 setpoints that is
        // 34.
        if (const CProgram* program = theApp.m_programs.GetAt(i))
            estimate += 24 + program->GetSetPoints().GetCount();
    }
    busy.Show(WorkbookText::ExportTitle);
    busy.SetRange(0, estimate + 2);
    busy.SetLine2(WorkbookText::ExportLine2);
    busy.SetLine1(CsvText::ExportingTo + FileName(path));
    busy.SetLine3("");
    const std::string fullPath = FullPath(path);
    const std::vector<WorkbookRow> rows = BuildRows();
    // All cells are measured before the writer is called, so a text that is too long is refused
    // without the target file being touched. The message names the worksheet row, counted from 1.
    for (size_t r = 0; r < rows.size(); ++r)
    {
        for (const std::string& cell : rows[r].cells)
        {
            if (cell.size() > WorkbookWriter::kMaxCellText)
            {
                Message(StrFormat(WorkbookText::TextTooLong, static_cast<int>(r + 1)),
                        MB_OK | MB_ICONSTOP);
                return false;
            }
        }
    }
    busy.SetLine1(WorkbookText::Saving);
    std::string error;
    if (path.empty() || !WorkbookWriter::Write(path, rows, error))
    {
        Message(StrFormat(WorkbookText::WriteFailed, fullPath.c_str(), error.c_str()),
                MB_OK | MB_ICONSTOP);
        return false;
    }
    busy.StepIt();
    // Silences the success message alone; failures are shown whatever the caller passed.
    if (announce)
        Message(WorkbookText::Exported, MB_OK);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Import

bool CWorkbookExchange::CheckSheet(const CWorkbookSheet& sheet)
{
    bool any = false;
    bool inModZ = false;
    for (int r = 1; r <= sheet.RowCount(); ++r)
    {
        const std::string_view first = sheet.Cell(r, 1);
        any = any || !first.empty();
        // Looks at the other columns just until some text is found, as one filled cell is enough
        // for the sheet to count as not empty.
        for (int c = 2; c <= CWorkbookSheet::kColumns && !any; ++c)
            any = !sheet.Cell(r, c).empty();
        if (first == CsvText::SpeedComp)
        {
            const int output = AtoiLike(sheet.Cell(r, 2));
            // Output numbers run from 1 to 16, so a row with 0 or 17 is refused here, before the
            // project has been reset.
            if (output < 1 || output > kSpeedCompRows)
            {
                Message(StrFormat(WorkbookText::BadOutput, r, std::string(sheet.Cell(r, 2)).c_str()),
                        MB_OK | MB_ICONSTOP);
                return false;
            }
        }
        if (first != CsvText::SysAttr)
        {
            // A row with any other label, a blank one included, closes the ModZ block, so names
            // are checked just in the unbroken run of rows below its caption.
            inModZ = false;
            continue;
        }
        if (sheet.Cell(r, 2) == CsvText::ChannelNo && sheet.Cell(r, 3) == CsvText::ModZInput)
        {
            inModZ = true;
        }
        else if (sheet.Cell(r, 2) == CsvText::DebounceInput)
        {
            inModZ = false;
        }
        else if (inModZ && ModZInputFromName(std::string(sheet.Cell(r, 3))) < 0)
        {
            Message(StrFormat(WorkbookText::BadModZ, r, std::string(sheet.Cell(r, 3)).c_str()),
                    MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    if (!any)
    {
        Message(WorkbookText::NoDetails, MB_OK);
        return false;
    }
    return true;
}

bool CWorkbookExchange::Fail(const char* step, CCsvLineReader& in, int firstLine,
                             int required)
{
    std::string text = step;
    const int row = m_nBase + in.LineNumber();
    if (in.AtEnd() && required > 0 && in.LineNumber() - firstLine < required)
        text += StrFormat(WorkbookText::SheetEndsEarly, row);
    else if (row > 0)
        text += StrFormat(WorkbookText::AtRow, row);
    Message(text, MB_OK | MB_ICONSTOP);
    return false;
}

bool CWorkbookExchange::Import(const CWorkbookSheet& sheet, const std::string& fileName)
{
    IProgressObserver& busy = theApp.GetProgress();
    busy.Show(WorkbookText::ImportTitle);
    busy.SetLine2(WorkbookText::ImportLine2);
    busy.SetLine3("");
    busy.SetLine1(CsvText::FileSelected);
    busy.SetLine1(CsvText::ImportingFrom + fileName);

    // One line per worksheet row, so the reader's line numbers are the worksheet's row numbers.
    std::string text;
    std::vector<size_t> lineStart;
    for (int r = 1; r <= sheet.RowCount(); ++r)
    {
        // Entry r - 1 is the offset of row r in the text, which lets reading resume at a given
        // row.
        lineStart.push_back(text.size());
        const std::string_view first = sheet.Cell(r, 1);
        const int width = RowWidth(first, sheet.Cell(r, 2));
        int used = 0;
        for (int c = 1; c <= width; ++c)
        {
            if (!sheet.Cell(r, c).empty())
                used = c;
        }
        // A row without text becomes an empty line, which SkipEmptyLines can pass over. Any other
        // row is padded to its full width, so "a" alone in a three-cell row becomes "a,,".
        if (used > 0)
        {
            for (int c = 1; c <= width; ++c)
            {
                if (c > 1)
                    text += ',';
                text += Escape(sheet.Cell(r, c));
            }
        }
        text += '\n';
    }
    busy.SetLine3(WorkbookText::StartReading);
    busy.SetRange(0, sheet.RowCount());
    // Set before anything is read, because an import that fails halfway has still changed the
    // project.
    theApp.SetModified(true);

    bool failed = false;
    m_nBase = 0;
    CCsvLineReader first(text);
    std::optional<CCsvLineReader> rest;
    CCsvLineReader* in = &first;
    if (!m_csv.ReadSystemAttributesCsv(first))
    {
        Fail(WorkbookText::ErrorSysAttr, first, 0, 0);
        failed = true;
        // The programs are read from the row at which the system attributes failed.
        if (!first.AtEnd() && first.LineNumber() >= 1)
        {
            m_nBase = first.LineNumber() - 1;
            rest.emplace(std::string_view(text).substr(lineStart[static_cast<size_t>(m_nBase)]));
            in = &*rest;
        }
    }

    int imported = 0;
    for (;;)
    {
        in->SkipEmptyLines();
        if (in->AtEnd())
            break;
        CProgram program;
        busy.SetLine1(CsvText::ReadingHeader);
        int start = in->LineNumber();
        if (!m_csv.ReadProgramHeaderCsv(*in, program))
            return Fail(WorkbookText::ErrorHeader, *in, start, kHeaderRows);
        // The control characters must be turned back before AddProgram, or the project would store
        // them in place of commas and line breaks.
        program.SetStoredName(Unescape(program.GetName()));
        program.SetDescription(Unescape(program.GetDescription()));
        busy.SetLine1(CsvText::ReadingSpeedComp);
        start = in->LineNumber();
        if (!m_csv.ReadSpeedCompCsv(*in, program))
            return Fail(WorkbookText::ErrorSpeedComp, *in, start, kSpeedCompRows);
        // The program goes into the list before its setpoints are read, since reading them depends
        // on its being the selected one.
        if (!theApp.m_programs.AddProgram(program))
            return Fail(WorkbookText::ErrorAddProgram, *in, 0, 0);
        theApp.RefreshProgramView();
        // The setpoint ranges follow the selected program, which must be this one.
        theApp.SetSelectedProgramIndex(theApp.m_programs.FindIndex(program));
        if (!theApp.SelectProgram(program))
            return Fail(WorkbookText::ErrorListProgram, *in, 0, 0);
        busy.SetLine1(CsvText::ReadingSetPoints);
        if (!m_csv.ReadSetPointsCsv(*in, program))
            return Fail(WorkbookText::ErrorSetPoints, *in, 0, 0);
        // Hands the list the program again, now with its setpoints; without this the entry would
        // stay as it was when added.
        if (!theApp.m_programs.ModifyProgram(program))
            return Fail(WorkbookText::ErrorModifyProgram, *in, 0, 0);
        theApp.RefreshProgramView();
        ++imported;
    }
    // Fail has already reported the system attributes. The result stays false even if all the
    // programs after them were imported, and no success message follows.
    if (failed)
        return false;
    if (imported == 0)
    {
        // A sheet with system attributes but no program counts as a successful import, with a
        // notice in place of the usual message.
        Message(WorkbookText::NoProgram, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    Message(WorkbookText::Imported, MB_OK);
    return true;
}
