// .xls files made byte by byte (HandMadeXls.h): what a sheet claims is checked before FreeXL
// sizes its cell table from it, and a file whose records contradict each other is called
// damaged, not a workbook without worksheets.

#include "HandMadeXls.h"

#include "FileTestSupport.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookTexts.h"

#include <gtest/gtest.h>

using xlstest::Cell;
using xlstest::Sheet;

namespace
{
// Builds the sound sheet that the tests damage in one place at a time. A cell lists its row and
// column counted from 0, its kind, a number, an index into the shared texts and its own text. The
// first cell thus shows shared text 1, "SYSTEM_ATTRIBUTES".
Sheet SmallSheet()
{
    Sheet sheet;
    sheet.shared = {"  Main  ", "SYSTEM_ATTRIBUTES"};
    sheet.cells = {{0, 0, Cell::Shared, 0, 1, ""},
                   {0, 1, Cell::Number, 12.6, 0, ""},
                   {2, 2, Cell::Text, 0, 0, "caf\xE9"},
                   {3, 4, Cell::Shared, 0, 0, ""}};
    // Must follow the filling of the cells, since the claimed size comes from them: the last cell
    // at row 3, column 4 gives 4 rows and 5 columns.
    xlstest::FitDimension(sheet);
    return sheet;
}

class XlsDamageTest : public ::testing::Test
{
protected:
    // Writes the sheet and returns the reader's verdict, leaving the result in m_sheet and the
    // reason for a refusal in m_error. Each call uses the same file name, so a test may call it in
    // a loop.
    bool Read(const Sheet& sheet, bool pad = true)
    {
        const std::string path = m_folder.File("hand.xls");
        EXPECT_TRUE(xlstest::WriteXls(path, sheet, pad));
        return WorkbookReader::Read(path, m_sheet, m_error);
    }

    filetest::CTempFolder m_folder;
    CWorkbookSheet m_sheet;
    std::string m_error;
};
} // namespace

// Whether the workbook stream sits in ordinary sectors or, being small, in the mini stream.
TEST_F(XlsDamageTest, AHandMadeSheetReadsFromEitherKindOfStream)
{
    for (const bool pad : {true, false})
    {
        SCOPED_TRACE(pad ? "ordinary sectors" : "mini stream");
        ASSERT_TRUE(Read(SmallSheet(), pad)) << m_error;
        EXPECT_EQ(m_sheet.RowCount(), 4);
        EXPECT_EQ(m_sheet.Cell(1, 1), "SYSTEM_ATTRIBUTES");
        // The cell holds 12.6; the reader hands it out as the nearest whole number.
        EXPECT_EQ(m_sheet.Cell(1, 2), "13");
        EXPECT_EQ(m_sheet.Cell(3, 3), "caf\xE9");
        // The reader counts rows and columns from 1, so the cell written at 3, 4 is asked for as
        // 4, 5. The blanks around the shared text are gone.
        EXPECT_EQ(m_sheet.Cell(4, 5), "Main");
    }
}

TEST_F(XlsDamageTest, ClaimsAndContradictionsAreRefused)
{
    struct Case
    {
        const char* name;
        Sheet sheet;
        const char* expected;
    };
    Sheet outside = SmallSheet();
    // Leaves room for rows 0 and 1 only, while cells stay in rows 2 and 3.
    outside.rowsEnd = 2;
    Sheet beyond = SmallSheet();
    beyond.rowsEnd = 70000;
    Sheet wide = SmallSheet();
    wide.columnsEnd = 300;
    Sheet badText = SmallSheet();
    // There are two shared texts, so 1 is the highest index that exists.
    badText.cells[0].shared = 9;
    Sheet huge = SmallSheet();
    // Exactly the limits of the format, so the check that stops 70000 rows lets it pass and the
    // limit on project size has to refuse it.
    huge.rowsEnd = 65536;
    huge.columnsEnd = 256;
    // FreeXL would keep the first text of a cell given twice in memory for good.
    Sheet twice = SmallSheet();
    twice.cells.push_back(twice.cells[2]);
    // FreeXL frees its cell table twice over a second dimension record.
    Sheet twoSizes = SmallSheet();
    twoSizes.twoDimensions = true;
    Sheet farCell = SmallSheet();
    // Without a claimed size the extent has to come from the cells: row 65535 and column 255 make
    // 65536 rows and 256 columns.
    farCell.noDimension = true;
    farCell.cells.push_back({65535, 255, Cell::Number, 1, 0, ""});
    const Case cases[] = {
        {"a cell outside the dimension", outside, WorkbookText::XlsInconsistent},
        {"more rows than the format has", beyond, "claims 70000 rows and 5 columns, more than"},
        {"more columns than the format has", wide, "claims 4 rows and 300 columns, more than"},
        {"a shared text it does not have", badText, WorkbookText::XlsInconsistent},
        {"a cell given twice", twice, WorkbookText::XlsCellTwice},
        {"its size given twice", twoSizes, "its size given twice"},
        {"a dimension of 65536 x 256", huge,
         "larger than any project can be (a worksheet of 65536 rows and 256 columns)"},
        {"no dimension, a cell far out", farCell,
         "larger than any project can be (a worksheet of 65536 rows and 256 columns)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(c.sheet));
        EXPECT_NE(m_error.find(c.expected), std::string::npos) << m_error;
        // A damaged file must not be reported as one that merely lacks worksheets.
        EXPECT_EQ(m_error.find(WorkbookText::NoWorksheet), std::string::npos) << m_error;
    }
}

TEST_F(XlsDamageTest, BrokenCompoundFilesAreDamaged)
{
    const std::string good = xlstest::XlsBytes(SmallSheet());
    struct Case
    {
        const char* name;
        size_t offset;
        std::string bytes;
        const char* expected;
    };
    // Offsets follow the compound file layout: the header fills 512 bytes, the FAT sector comes
    // next and the directory starts at 1024 with entries of 128 bytes. Setting FAT entry 2 to 2
    // makes that sector its own successor. Numbers are little-endian, so 00 10 00 00 is sector
    // 4096. The explicit lengths keep the zero bytes, at which a plain literal would end. Both
    // text cases overwrite the two-byte length, which sits three bytes before the text because a
    // flag byte lies between.
    const Case cases[] = {
        {"a FAT sector past the end", 76, std::string("\x00\x10\x00\x00", 4), "sector table"},
        {"a directory past the end", 48, std::string("\x00\x10\x00\x00", 4), "directory"},
        {"a stream chain that loops", 512 + 4 * 2, std::string("\x02\x00\x00\x00", 4),
         "workbook stream is damaged"},
        {"an odd sector size", 30, std::string("\x07\x00", 2), "sector size"},
        {"no workbook stream", 1024 + 128, std::string("X", 1), "no workbook stream"},
        // FreeXL would copy that many characters from past the end of its record.
        {"a shared text longer than its record", good.find("  Main  ") - 3,
         std::string("\xF0\xFF", 2), "shared texts run past their records"},
        {"a cell's text longer than its record", good.find("caf\xE9") - 3,
         std::string("\xFF\xFF", 2), "a worksheet's records do not hold together"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        // Swaps equal numbers of bytes, so the rest of the file keeps its offsets.
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        const std::string path = m_folder.File("broken.xls");
        filetest::WriteText(path, bytes);
        EXPECT_FALSE(WorkbookReader::Read(path, m_sheet, m_error));
        EXPECT_NE(m_error.find("The workbook is damaged"), std::string::npos) << m_error;
        EXPECT_NE(m_error.find(c.expected), std::string::npos) << m_error;
    }
}

class XlsDamageImport : public filetest::AppFixture
{
};

// The import names the file with the damage.
TEST_F(XlsDamageImport, SaysWhichFileIsDamaged)
{
    // The same contradiction as in the table above, this time taken through the whole import.
    Sheet outside = SmallSheet();
    outside.rowsEnd = 2;
    const std::string path = m_folder.File("damaged.xls");
    ASSERT_TRUE(xlstest::WriteXls(path, outside));
    EXPECT_FALSE(ImportProjectFromExcel(path));
    EXPECT_NE(theApp.m_strLastError.find("damaged.xls"), std::string::npos) << theApp.m_strLastError;
    EXPECT_NE(theApp.m_strLastError.find("The workbook is damaged"), std::string::npos)
        << theApp.m_strLastError;
}
