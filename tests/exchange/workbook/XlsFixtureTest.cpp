// An .xls workbook saved by an older spreadsheet writer (fixtures/make_xls.py) imports as the
// rules say.

#include "FileTestSupport.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookTexts.h"

#include <gtest/gtest.h>

using filetest::AppFixture;

class XlsFixture : public AppFixture
{
};

TEST_F(XlsFixture, WorkedExampleImports)
{
    const std::string path = std::string(WORKBOOK_FIXTURES) + "/worked-example.xls";
    ASSERT_TRUE(ImportProjectFromExcel(path)) << theApp.m_strLastError;
    EXPECT_EQ(m_messages.Last().text, WorkbookText::Imported);
    EXPECT_EQ(theApp.m_sysAttr.GetModZInput(4), 2u);
    EXPECT_TRUE(theApp.m_sysAttr.GetFastDebounce(1));
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    const CProgram& program = *theApp.m_programs.GetAt(0);
    EXPECT_EQ(program.GetName(), "Main "); // blanks removed, then the even-length space
    EXPECT_EQ(program.GetDescription(), "Cam, left");
    EXPECT_EQ(program.GetSpeedCompOn(0), 13); // 12.6 as a whole number
    EXPECT_EQ(program.GetSpeedCompOff(0), -7);
    ASSERT_EQ(program.GetSetPoints().GetCount(), 1);
    EXPECT_EQ(program.GetSetPoints().GetAt(0), CSetPoint(3, 10, 20));
}
