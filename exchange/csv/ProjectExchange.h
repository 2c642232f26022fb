#pragma once
// Export of the whole project to a CSV file and import of one into the empty project, without any
// user interface: the caller names the file, the busy-window lines go to theApp's progress
// observer and the messages to its message service. One object serves one command.

#include "CsvLineReader.h"
#include "DwellType.h"
#include "Program.h"
#include "SetPoint.h"
#include "TextSink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IProgressObserver;

class CProjectExchange
{
public:
    // Asks the user for the file (a file dialog in the GUI); an empty name means cancelled.
    using FileChooser = std::function<std::string()>;

    CProjectExchange();
    virtual ~CProjectExchange();
    CProjectExchange(const CProjectExchange&) = delete;
    CProjectExchange& operator=(const CProjectExchange&) = delete;

    // Computes the row estimate, then runs the CSV export. True when the file was written whole.
    bool Export(const std::string& path);
    bool ExportCsv(const std::string& path);
    // The same, asking for the file while the busy window shows "Opening file selection
    // dialog...."; cancelling ends the export without a message (false).
    bool Export(const FileChooser& choose);
    bool ExportCsv(const FileChooser& choose);
    // The rows of the export as one text (CR LF line ends), without file or messages.
    std::string ExportCsvText();

    // Called once the file is open and holds a project, just before the program list is emptied
    // (the place to ask the save-changes question and to reset the project). False cancels the
    // import and keeps the project.
    using ReplaceHook = std::function<bool()>;
    void SetBeforeReplace(ReplaceHook hook) { m_beforeReplace = std::move(hook); }

    // Opens the file and checks that it holds a project, then empties the program list and reads
    // the file into the project. False when the file cannot be read, holds no project or a
    // program fails (the message has been shown), and when the hook cancels (no message); true
    // otherwise. Until the list is emptied the project stays as it was.
    bool Import(const std::string& path);
    bool ImportCsv(const std::string& path);
    // The same, asking for the file; cancelling returns false without a message.
    bool Import(const FileChooser& choose);
    bool ImportCsv(const FileChooser& choose);
    // The same import on text already in memory; `fileName` names it in the busy window.
    bool ImportCsvText(std::string_view text, const std::string& fileName);
    // The same import on lines already opened (a file read in chunks of any size).
    bool ImportCsvLines(CCsvLineReader& in, const std::string& fileName);

    // Row builders: fill m_cells and m_nColumns.
    void BuildProgramHeaderRow(const CProgram& program, int kind); // kind 0 .. 4
    void BuildSpeedCompRow(const CProgram& program, int output);   // output 0 .. 15
    void BuildSetPointCaptionRow();
    void BuildSetPointRow(uint32_t type, const CSetPoint& setPoint);
    void BuildEndRow(const CProgram& program);
    // The first m_nColumns cells joined by commas, then the line break, in one write.
    bool WriteCsvRow(ITextSink& out);
    // The 48 rows of the system attributes, one bar step after each; adds 1 to `row` per row.
    bool WriteSystemAttributesCsv(ITextSink& out, int& row);

    // Fills m_cells from one line. A line with more than five cells leaves m_cells empty and is
    // refused (false); the refusal text names the line.
    bool SplitCsvLine(const std::string& line);

    // Section readers; each reads its lines from `in` and fails at the first row that does not
    // fit.
    bool ReadSystemAttributesCsv(CCsvLineReader& in);
    bool ReadProgramHeaderCsv(CCsvLineReader& in, CProgram& program);
    bool ReadSpeedCompCsv(CCsvLineReader& in, CProgram& program);
    // Reads the setpoint rows up to the end row (or an empty line, or the end of the text) and
    // adds them to the program in the order the file lists them.
    bool ReadSetPointsCsv(CCsvLineReader& in, CProgram& program);
    // Row appliers shared with the workbook import. ApplySetPointRow checks the row and queues
    // its setpoint; AddQueuedSetPoints then adds the queue to the program with all its rules,
    // keeping the project (which holds the program without them) below the size limit.
    bool ApplySpeedCompRow(CProgram& program);
    bool ApplySetPointRow(CProgram& program);
    bool AddQueuedSetPoints(CProgram& program);

    const std::vector<std::string>& Cells() const { return m_cells; }
    uint32_t GetRowsEstimate() const { return m_nRowsEstimate; }
    uint32_t GetColumns() const { return m_nColumns; }
    // Text of the last message this object showed.
    const std::string& LastMessage() const { return m_strLastMessage; }

private:
    int Message(const std::string& text, unsigned flags);
    void ComputeRowsEstimate();
    bool ExportTo(const FileChooser& choose, bool dialog);
    bool ImportFrom(const FileChooser& choose, bool dialog);
    bool WriteRows(ITextSink& out);
    // Reads the next line into m_cells (no cells at the end of the text).
    bool ReadRow(CCsvLineReader& in);
    bool RowStartsWith(std::initializer_list<const char*> cells, size_t minimum) const;
    std::string CellsFrom(size_t first) const;
    bool ImportLines(CCsvLineReader& in);
    // The first line must be a system-attributes row, else the file holds no project (told).
    bool HoldsProject(CCsvLineReader& in, const std::string& name);
    bool ImportChecked(CCsvLineReader& in, const std::string& name);
    // The step's message, or the line refusal when a line had too many cells.
    bool FailStep(const char* text);

    IProgressObserver& m_busy;
    std::vector<std::string> m_cells;
    uint32_t m_nRowsEstimate = 0;
    uint32_t m_nColumns = 5;
    // Line number of the line read last, and the refusal of a line with too many cells.
    int m_nLine = 0;
    std::string m_strLineError;
    std::vector<CSetPoint> m_queued;
    std::string m_strLastMessage;
    ReplaceHook m_beforeReplace;
};
