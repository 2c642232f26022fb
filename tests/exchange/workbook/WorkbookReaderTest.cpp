// The worksheet as the readers hand it over: the cell rules, the used range, and the bounds a
// workbook from outside is read within.

#include "HandMadeXlsx.h"

#include "FileTestSupport.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookTexts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using xlsxtest::Cell;

namespace
{
class WorkbookReaderTest : public ::testing::Test
{
protected:
    // Returns the reader's own verdict, so tests for refusals can use it too. Each call overwrites
    // the same file and reads into the same sheet and error text, which therefore show the latest
    // read only.
    bool ReadCells(const std::vector<Cell>& cells, const std::vector<std::string>& strings = {})
    {
        const std::string path = m_folder.File("cells.xlsx");
        EXPECT_TRUE(xlsxtest::WriteXlsx(path, xlsxtest::SheetXml(cells), strings));
        return WorkbookReader::Read(path, m_sheet, m_error);
    }

    filetest::CTempFolder m_folder;
    CWorkbookSheet m_sheet;
    std::string m_error;
};
} // namespace

TEST_F(WorkbookReaderTest, CellsFollowTheRules)
{
    struct Case
    {
        Cell cell;
        const char* expected;
    };
    // Numbers become whole-number texts: 12.6 rounds to 13 and -0.2 to "0", without a minus sign.
    // 4294967295 is the largest unsigned 32-bit value and must not be cut to a signed one. Logical
    // and error cells read as empty text instead of failing the sheet.
    const Case cases[] = {
        {{"A1", "", "7"}, "7"},
        {{"B1", "", "12.6"}, "13"},
        {{"C1", "n", "-0.2"}, "0"},
        {{"D1", "", "1E3"}, "1000"},
        {{"E1", "", "4294967295"}, "4294967295"},
        {{"A2", "s", "0"}, "Main"},       // shared, blanks at both ends removed
        {{"B2", "s", "1"}, "Angle Off"},  // shared, in two runs; the phonetic hint is left out
        {{"C2", "inlineStr", "\t Clockwise \n"}, "Clockwise"},
        {{"D2", "str", "from a formula"}, "from a formula"},
        {{"E2", "inlineStr", "caf\xC3\xA9"}, "caf\xE9"}, // UTF-8 in the file, Latin-1 in the project
        {{"A3", "b", "1"}, ""},
        {{"B3", "e", "#DIV/0!"}, ""},
        {{"C3", "inlineStr", ""}, ""},
    };
    std::vector<Cell> cells;
    for (const Case& c : cases)
        cells.push_back(c.cell);
    // "Angle Off" stands at index 1 and is longer than three characters, so SharedStringsXml
    // writes it as two runs; swapping the two texts would lose that case.
    ASSERT_TRUE(ReadCells(cells, {"  Main  ", "Angle Off"})) << m_error;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell.ref);
        // Works for references of one letter and one digit: "E2" gives column 5 and row 2. A case
        // in row 10 or column AA would need real parsing.
        const int column = c.cell.ref[0] - 'A' + 1;
        const int row = c.cell.ref[1] - '0';
        EXPECT_EQ(m_sheet.Cell(row, column), c.expected);
    }
}

TEST_F(WorkbookReaderTest, UsedRangeRunsFromA1ToTheLastUsedCell)
{
    // Data starting in C3; a cell right of E counts for the range but carries nothing.
    ASSERT_TRUE(ReadCells({{"C3", "inlineStr", "x"}, {"H7", "", "5"}})) << m_error;
    // Only H7 reaches row 7, so it alone sets the row count although its value is not kept.
    EXPECT_EQ(m_sheet.RowCount(), 7);
    // Rows and columns count from 1, and the range starts at A1 even when the first used cell is
    // C3.
    EXPECT_EQ(m_sheet.Cell(1, 1), "");
    EXPECT_EQ(m_sheet.Cell(3, 3), "x");
    // Outside the sheet: empty text, never a failure.
    EXPECT_EQ(m_sheet.Cell(8, 1), "");
    // This is H7 itself: it was written with 5 and reads as empty.
    EXPECT_EQ(m_sheet.Cell(7, 8), "");
    EXPECT_EQ(m_sheet.Cell(0, 0), "");
}

TEST_F(WorkbookReaderTest, RefusesWhatNoProjectCanHold)
{
    struct Case
    {
        std::vector<Cell> cells;
        std::string expected;
    };
    // -3000000000 is refused although 4294967295 is accepted above, so the lower limit is not the
    // mirror of the upper one. The bytes E2 82 AC are the euro sign, which Latin-1 does not have.
    // Index 4 points into an empty list of shared strings. In "1A" the digits come first, so
    // SheetXml writes the same broken text as the row number too.
    const Case cases[] = {
        {{{"C5", "", "1e20"}}, "Cell C5 holds the number 1e+20, which is too large"},
        {{{"B2", "", "-3000000000"}}, "Cell B2 holds the number -3000000000, which is too large"},
        {{{"A1", "inlineStr", "\xE2\x82\xAC"}}, "Cell A1 holds a character"},
        {{{"A300000", "", "1"}}, "larger than any project can be (more than 250000 rows)"},
        {{{"A1", "s", "4"}}, "cell A1 names a text the workbook does not have"},
        {{{"1A", "", "1"}}, "cell reference 1A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_FALSE(ReadCells(c.cells));
        // The error text is kept between the cases, so each failed read has to replace it with its
        // own message.
        EXPECT_NE(m_error.find(c.expected), std::string::npos) << m_error;
    }
}

TEST_F(WorkbookReaderTest, FilesThatAreNoWorkbook)
{
    const std::string text = m_folder.File("project.xlsx");
    // The name ends in .xlsx but the contents are CSV text, so the refusal has to come from the
    // bytes and not from the extension.
    filetest::WriteText(text, "SYSTEM_ATTRIBUTES,Machine Offset,0\r\n");
    EXPECT_FALSE(WorkbookReader::Read(text, m_sheet, m_error));
    EXPECT_EQ(m_error, WorkbookText::NotAWorkbook);

    // A zip cut short, and a compound file cut short.
    const std::string good = m_folder.File("good.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsx(good, xlsxtest::SheetXml({{"A1", "", "1"}}), {}));
    const std::string zipBytes = filetest::ReadText(good);
    const std::string cut = m_folder.File("cut.xlsx");
    // A zip keeps its directory at the end, so the first half has entries but nothing that lists
    // them.
    filetest::WriteText(cut, zipBytes.substr(0, zipBytes.size() / 2));
    EXPECT_FALSE(WorkbookReader::Read(cut, m_sheet, m_error));
    EXPECT_NE(m_error.find("damaged"), std::string::npos) << m_error;

    const std::string xls = filetest::ReadText(std::string(WORKBOOK_FIXTURES) + "/worked-example.xls");
    const std::string cutXls = m_folder.File("cut.xls");
    // The header of a compound file takes 512 bytes, so 700 bytes keep it whole and break off in
    // what follows. A reader that checks only the beginning would go on.
    filetest::WriteText(cutXls, xls.substr(0, 700));
    EXPECT_FALSE(WorkbookReader::Read(cutXls, m_sheet, m_error));
    EXPECT_FALSE(m_error.empty());

#if !defined(_WIN32)
    // A pipe without a writer would block a reader that opens it.
    const std::string fifo = m_folder.File("pipe.xlsx");
    // mkfifo exists on POSIX systems only, hence the guard. The reader must find out what kind of
    // file it is before opening it; otherwise this test hangs instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(WorkbookReader::Read(fifo, m_sheet, m_error));
    EXPECT_EQ(m_error, WorkbookText::NotAFile);
#endif

    EXPECT_FALSE(WorkbookReader::Read(m_folder.File("missing.xlsx"), m_sheet, m_error));
    // The folder itself as the path: a name that exists but is no file.
    EXPECT_FALSE(WorkbookReader::Read(m_folder.Path(), m_sheet, m_error));
}

TEST_F(WorkbookReaderTest, UnpackedSizeIsCappedWhateverTheDirectoryClaims)
{
    // Blanks compress to almost nothing: a small file that unpacks beyond the cap.
    std::string sheet = xlsxtest::SheetXml({{"A1", "", "1"}});
    // White space between elements is legal XML, so the sheet stays well formed and only its size
    // can be the reason for the refusal.
    sheet.insert(sheet.find("<sheetData>"), std::string(WorkbookReader::kMaxPartBytes + 10, ' '));
    const std::string path = m_folder.File("bomb.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsx(path, sheet, {}));
    // Less than 1 MiB on disk, which shows that the limit acts on the unpacked size and not on the
    // size of the file.
    EXPECT_LT(filetest::ReadText(path).size(), 1u << 20);
    EXPECT_FALSE(WorkbookReader::Read(path, m_sheet, m_error));
    EXPECT_NE(m_error.find("larger than any project"), std::string::npos) << m_error;
}

// Cells in any order, and a cell given twice: the sheet sorts them, and the later one wins.
TEST_F(WorkbookReaderTest, CellsOutOfOrderAndTwiceOver)
{
    // Written by hand because SheetXml cannot leave out references. The c without a reference
    // takes the column after the cell before it, so it follows A1 and becomes B1. In the last row
    // the first cell becomes A2, while "C4" keeps its own reference although the row around it is
    // row 2.
    const std::string sheet =
        "<worksheet><sheetData><row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>late</t></is></c>"
        "</row><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c><c><v>3</v></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c r=\"C4\" t=\"s\"><v>0</v></c></row>"
        "</sheetData></worksheet>";
    const std::string path = m_folder.File("order.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsxParts(path, sheet, xlsxtest::SharedStringsXml({"both"})));
    ASSERT_TRUE(WorkbookReader::Read(path, m_sheet, m_error)) << m_error;
    // C4 sets the last row, not the row element with the number 3.
    EXPECT_EQ(m_sheet.RowCount(), 4);
    EXPECT_EQ(m_sheet.Cell(1, 1), "2");
    EXPECT_EQ(m_sheet.Cell(1, 2), "3");
    EXPECT_EQ(m_sheet.Cell(3, 2), "late");
    // The row without a number follows the row before it in the file, row 1.
    EXPECT_EQ(m_sheet.Cell(2, 1), "both");
    EXPECT_EQ(m_sheet.Cell(4, 3), "both");
    EXPECT_EQ(m_sheet.Cell(4, 1), "");
}

// What a few kilobytes of zip can claim: each is refused as it arrives, before it costs the
// memory it asks for (the benchmark zorve-bench-workbook-memory measures that).
TEST_F(WorkbookReaderTest, HostilePartsAreRefusedAsTheyArrive)
{
    // Reserves the full length first, since some of the texts repeat a piece more times than a
    // sheet may have cells.
    auto repeat = [](const std::string& piece, size_t times)
    {
        std::string out;
        out.reserve(piece.size() * times);
        for (size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string head = "<worksheet><sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    // The cell uses shared string 0, so the cases that put their fault into the strings part have
    // a sheet that depends on it.
    const std::string oneCell = head + "<row><c t=\"s\"><v>0</v></c></row>" + tail;
    const std::string bigText(1u << 20, 'x');
    struct Case
    {
        const char* name;
        std::string sheet;
        std::string strings;
        const char* expected;
    };
    // Most cases go just past a limit by one element. The entities would expand to only 50
    // characters, so their refusal rests on the declaration and not on size. For the single text,
    // 5 + 20 * 2 = 45 cells of 1 MiB each make 45 MiB against the limit of 32, though the file
    // stores the text once.
    const Case cases[] = {
        {"nesting", head + repeat("<x>", 200) + repeat("</x>", 200) + tail, "<sst/>",
         "nested more than 100 deep"},
        {"entities",
         "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>" + head +
             "<row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row>" + tail,
         "<sst/>", "document type declaration"},
        {"shared texts", oneCell,
         "<sst>" + repeat("<si/>", WorkbookReader::kMaxCells + 1) + "</sst>", "too many texts"},
        {"cells", head + "<row>" + repeat("<c/>", WorkbookReader::kMaxCells + 1) + "</row>" + tail,
         "<sst/>", "too many cells"},
        {"rows", head + repeat("<row><c><v>1</v></c></row>", CWorkbookSheet::kMaxRows + 1) + tail,
         "<sst/>", "more than 250000 rows"},
        {"one text in many cells",
         head + "<row>" + repeat("<c t=\"s\"><v>0</v></c>", 5) + "</row>" +
             repeat("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>", 20) + tail,
         "<sst><si><t>" + bigText + "</t></si></sst>", "more than 32 MB of text"},
        {"not Latin-1", oneCell, "<sst><si><t>\xE2\x82\xAC</t></si></sst>", "Cell A1 holds a character"},
        {"bad XML", head + "<row><c>" + tail, "<sst/>", "damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File("hostile.xlsx");
        ASSERT_TRUE(xlsxtest::WriteXlsxParts(path, c.sheet, c.strings));
        EXPECT_FALSE(WorkbookReader::Read(path, m_sheet, m_error));
        EXPECT_NE(m_error.find(c.expected), std::string::npos) << m_error;
        // A refused read hands over no rows, even where valid ones came before the fault.
        EXPECT_EQ(m_sheet.RowCount(), 0);
    }
    // A text no cell uses may hold anything.
    const std::string path = m_folder.File("unused.xlsx");
    // The same three bytes are refused in the "not Latin-1" case, where cell A1 uses them. The
    // check therefore belongs to the cell that takes a text and not to the loading of the list.
    ASSERT_TRUE(xlsxtest::WriteXlsxParts(path, oneCell,
                                         "<sst><si><t>ok</t></si><si><t>\xE2\x82\xAC</t></si></sst>"));
    ASSERT_TRUE(WorkbookReader::Read(path, m_sheet, m_error)) << m_error;
    EXPECT_EQ(m_sheet.Cell(1, 1), "ok");
}

TEST(WorkbookCellText, Latin1AndUtf8)
{
    std::string latin1;
    // C2 80 and C3 BF are U+0080 and U+00FF, the two ends of the range that takes two bytes in
    // UTF-8 and one in Latin-1.
    EXPECT_TRUE(WorkbookCell::Latin1FromUtf8("A\xC3\xBF\xC2\x80z", latin1));
    EXPECT_EQ(latin1, "A\xFF\x80z");
    EXPECT_EQ(WorkbookCell::Utf8FromLatin1(latin1), "A\xC3\xBF\xC2\x80z");
    // The first character past that range; it must fail instead of losing its upper bits.
    EXPECT_FALSE(WorkbookCell::Latin1FromUtf8("\xC4\x80", latin1)); // U+0100
    EXPECT_FALSE(WorkbookCell::Latin1FromUtf8("\xC3", latin1));     // cut short
    // The row comes first and the column second. Column 28 is 26 + 2, one full alphabet and then
    // B, which gives "AB".
    EXPECT_EQ(WorkbookCell::Name(12, 28), "AB12");
}
