#pragma once
// The workbook side of the project exchange: the rows and cells of the CSV format, one worksheet
// row per row from A1. Export builds the rows with the CSV row builders; import hands the
// worksheet's rows to the CSV section readers, so both formats apply exactly the same rules.
// Headless like CProjectExchange: busy lines to theApp's progress observer, messages to its
// message service.

#include "WorkbookSheet.h"
#include "WorkbookWriter.h"
#include "csv/ProjectExchange.h"

#include <string>
#include <vector>

class CWorkbookExchange
{
public:
    CWorkbookExchange() = default;
    virtual ~CWorkbookExchange() = default;
    CWorkbookExchange(const CWorkbookExchange&) = delete;
    CWorkbookExchange& operator=(const CWorkbookExchange&) = delete;

    // The rows of theApp's project, as the CSV export writes them.
    std::vector<WorkbookRow> BuildRows();
    // Writes the workbook. `announce` shows the success note (a caller that asks its own question
    // afterwards passes false). False after a message when nothing was written.
    bool Export(const std::string& path, bool announce = true);

    // Refuses, before anything is replaced, a sheet without data and rows that no import could
    // store (an output outside 1 .. 16, a ModZ name that is none of the four). Shows the message.
    bool CheckSheet(const CWorkbookSheet& sheet);
    // Reads the sheet into the project, which the caller has reset. False when any step failed
    // (its message was shown, and no success note follows it); true otherwise, with the success
    // note, or a note that the sheet held no program.
    bool Import(const CWorkbookSheet& sheet, const std::string& fileName);

    const std::string& LastMessage() const { return m_strLastMessage; }

private:
    int Message(const std::string& text, unsigned flags);
    bool Fail(const char* step, CCsvLineReader& in, int firstLine, int required);

    CProjectExchange m_csv;
    std::string m_strLastMessage;
    // Worksheet row of the reader's line 0 (after a restart behind the system attributes).
    int m_nBase = 0;
};
