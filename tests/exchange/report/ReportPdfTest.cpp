// The report as a PDF reader sees it: pages, their numbers and their text (pdftotext), for the
// projects that stress the layout.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "report/ReportPrinter.h"
#include "report/ReportTexts.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>

using filetest::AppFixture;

namespace
{
class ReportPdf : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (std::system("pdftotext -v > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        theApp.m_strProjectPath = "/plant/line 4/press.zrv";
    }

    // Prints into a PDF and returns the text of each page.
    std::vector<std::string> Print(const SReportOptions& options = {}, int dpi = 1200)
    {
        const std::string path = m_folder.File("report.pdf");
        {
            QPdfWriter writer(QString::fromStdString(path));
            writer.setResolution(dpi);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
            EXPECT_TRUE(m_report.Print(writer, options)) << m_report.Error();
        }
        std::vector<std::string> pages;
        for (int page = 1; page <= m_report.PageCount(); ++page)
        {
            const std::string out = m_folder.File("page.txt");
            const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + path + "' '" + out + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
            pages.push_back(filetest::ReadText(out));
        }
        const std::string all = m_folder.File("all.txt");
        EXPECT_EQ(std::system(("pdftotext '" + path + "' '" + all + "'").c_str()), 0);
        // Nothing beyond the pages the report counted.
        const std::string text = filetest::ReadText(all);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), m_report.PageCount());
        return pages;
    }

    static bool Has(const std::string& page, const std::string& text)
    {
        return page.find(text) != std::string::npos;
    }
    static std::vector<std::string> Lines(const std::string& page)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = page.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(page.substr(start, end - start));
        lines.push_back(page.substr(start));
        return lines;
    }
    // The line index (from 0) of the first line of `page` holding `text`, -1 when none does.
    static int LineOf(const std::string& page, const std::string& text)
    {
        int line = 0;
        size_t start = 0;
        while (start <= page.size())
        {
            const size_t end = page.find('\n', start);
            const std::string piece = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (piece.find(text) != std::string::npos)
                return line;
            if (end == std::string::npos)
                break;
            start = end + 1;
            ++line;
        }
        return -1;
    }

    CReportPrinter m_report;
};

void AddManySetPoints(CProgram& program, int count)
{
    for (int i = 0; i < count; ++i)
        filetest::AddSetPoint(program, static_cast<uint32_t>(i % 32 + 1), static_cast<uint32_t>(i / 32 * 10),
                              static_cast<uint32_t>(i / 32 * 10 + 5));
}
} // namespace

TEST_F(ReportPdf, EmptyProjectIsOneSystemAttributesPage)
{
    const auto pages = Print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Has(pages[0], "System Attributes"));
    EXPECT_TRUE(Has(pages[0], "/plant/line 4/press.zrv"));
    EXPECT_TRUE(Has(pages[0], "Page 1"));
    EXPECT_TRUE(Has(pages[0], "Total Number of Programs"));
    EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(Machine Offset\s+: 0)")));
    EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(Direction\s+: Counterclockwise)")));
    EXPECT_FALSE(Has(pages[0], "Programs\n"));

    SReportOptions none;
    none.systemAttributes = false;
    const std::string path = m_folder.File("none.pdf");
    QPdfWriter writer(QString::fromStdString(path));
    EXPECT_FALSE(m_report.Print(writer, none));
    EXPECT_EQ(m_report.Error(), ReportText::NothingToPrint);
}

TEST_F(ReportPdf, TwoProgramsMakeFivePagesInOrder)
{
    CProgram one = filetest::MakeProgram(1, "Main");
    filetest::AddSetPoint(one, 3, 10, 20);
    filetest::AddProgram(one);
    CProgram two = filetest::MakeProgram(42, "Second");
    filetest::AddProgram(two);
    const auto pages = Print();
    ASSERT_EQ(pages.size(), 5u);
    const char* first[] = {"System Attributes", "Programs", "Program #", "Program : Main",
                           "Program : Second"};
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Has(pages[i], first[i]));
        EXPECT_TRUE(Has(pages[i], "Page " + std::to_string(i + 1)));
    }
    EXPECT_TRUE(std::regex_search(pages[1], std::regex(R"(Program #\s+:\s+1\n)")));
    EXPECT_TRUE(std::regex_search(pages[2], std::regex(R"(Program #\s+:\s+42\n)")));
    EXPECT_TRUE(Has(pages[1], "Number of Setpoints: 1"));
    EXPECT_TRUE(std::regex_search(pages[1], std::regex(R"(3\s+Angle On Angle Off\s+10\s+20)")));
    EXPECT_TRUE(Has(pages[2], "Number of Setpoints: 0"));
    // The chart pages carry the chart's texts.
    EXPECT_TRUE(Has(pages[3], "SetPoints for Program : Main"));
    EXPECT_TRUE(Has(pages[3], "Channel 32"));
}

TEST_F(ReportPdf, OneProgramAndTheOptions)
{
    CProgram one = filetest::MakeProgram(1, "Main");
    filetest::AddProgram(one);
    CProgram two = filetest::MakeProgram(42, "Second");
    filetest::AddProgram(two);
    SReportOptions options;
    options.allPrograms = false;
    options.programNumber = 42;
    auto pages = Print(options);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(std::regex_search(pages[1], std::regex(R"(Program #\s+:\s+42\n)")));
    EXPECT_FALSE(Has(pages[1], "Programs"));
    EXPECT_TRUE(Has(pages[2], "Program : Second"));

    options.systemAttributes = false;
    options.graphics = false;
    pages = Print(options);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(Program #\s+:\s+42\n)")));
    EXPECT_TRUE(Has(pages[0], "Page 1"));

    options.programNumber = 7;
    const std::string path = m_folder.File("bad.pdf");
    QPdfWriter writer(QString::fromStdString(path));
    EXPECT_FALSE(m_report.Print(writer, options));
    EXPECT_EQ(m_report.Error(), ReportText::InvalidProgram);
}

TEST_F(ReportPdf, LongSetPointTableContinuesOnNewPages)
{
    CProgram big = filetest::MakeProgram(9, "Big");
    AddManySetPoints(big, 256);
    filetest::AddProgram(big);
    SReportOptions options;
    options.graphics = false;
    const auto pages = Print(options);
    // The system attributes, then the program over at least four pages.
    ASSERT_GE(pages.size(), 5u);
    int rows = 0;
    for (size_t i = 1; i < pages.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::string& page = pages[i];
        EXPECT_TRUE(Has(page, "Page " + std::to_string(i + 1)));
        // Every row stands above the footer.
        const int footer = LineOf(page, "Page " + std::to_string(i + 1));
        int last = -1;
        std::string rest = page;
        int line = 0;
        for (size_t at = 0; (at = rest.find('\n')) != std::string::npos; rest = rest.substr(at + 1), ++line)
        {
            const std::string text = rest.substr(0, at);
            if (std::regex_search(text, std::regex(R"(^\s+\d+\s+Angle On Angle Off\s+\d+\s+\d+\s*$)")))
            {
                last = line;
                if (i > 1 || Has(page, "SetPoint Details"))
                    ++rows;
            }
        }
        EXPECT_LT(last, footer);
        if (i > 1)
        {
            EXPECT_TRUE(Has(page, "Program #: 9 continued....."));
            EXPECT_TRUE(std::regex_search(page, std::regex(R"(Channel #\s+Type\s+ON\s+OFF)")));
            EXPECT_GT(last, 0); // no page of headings only
        }
    }
    // Every setpoint once, and the 16 compensation rows, which look alike to the pattern.
    EXPECT_EQ(rows, 256 + 16);
}

TEST_F(ReportPdf, LongDescriptionWrapsAndMovesTheFieldsBelow)
{
    // 2000 characters fit on the program's page; 12000 run over pages of their own.
    for (const size_t length : {size_t{2000}, size_t{12000}})
    {
        SCOPED_TRACE(length);
        theApp.ResetProject();
        CProgram program = filetest::MakeProgram(5, "Wordy");
        std::string description;
        while (description.size() < length)
            description += "Retimed after the cam change " + std::to_string(description.size()) + ". ";
        description.resize(length);
        program.SetDescription(description);
        filetest::AddSetPoint(program, 1, 10, 20);
        filetest::AddProgram(program);
        SReportOptions options;
        options.systemAttributes = false;
        options.graphics = false;
        const auto pages = Print(options);
        // The fields below the description follow its last line, on the page where it ends.
        size_t at = 0;
        while (at + 1 < pages.size() && LineOf(pages[at], "Scale Factor") < 0)
            ++at;
        EXPECT_EQ(at > 0, length > 2000);
        const std::vector<std::string> lines = Lines(pages[at]);
        const int scale = LineOf(pages[at], "Scale Factor");
        const int comp = LineOf(pages[at], "Speed Compensation Details:");
        ASSERT_GE(scale, 1);
        EXPECT_GT(comp, scale);
        int described = 0;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        {
            const bool text = lines[static_cast<size_t>(i)].find("cam change") != std::string::npos;
            described += text ? 1 : 0;
            // Nothing below the fields holds description text, so nothing was printed over it.
            EXPECT_FALSE(text && i > scale) << lines[static_cast<size_t>(i)];
        }
        EXPECT_GT(described, 12);
        // Every character of the description is there, in order, across its pages.
        std::string flat;
        for (const std::string& each : pages)
        {
            for (char ch : each)
            {
                if (ch != ' ' && ch != '\n' && ch != '\f')
                    flat += ch;
            }
        }
        // Less the footers and path lines between the pages; the footers first, as a page number
        // runs into the digits of a value continued after the next page's path line.
        flat = std::regex_replace(flat, std::regex("\\d\\d[A-Z][a-z][a-z]\\d\\d\\d\\d:\\d\\d:\\d\\dPage\\d+"), "");
        flat = std::regex_replace(flat, std::regex("/plant/line4/press\\.zrv"), "");
        std::string expected;
        for (char ch : description)
        {
            if (ch != ' ')
                expected += ch;
        }
        EXPECT_TRUE(Has(flat, expected));
    }
}

// Every page of a report that stresses the layout: a titled page shared with the first program,
// a description wrapped over several lines, a setpoint table continued on a new page, and charts
// whose values crowd each other from row to row and along a row.
TEST_F(ReportPdf, NoTwoTextsOfAPageOverlap)
{
    CProgram first = filetest::MakeProgram(1, "Main");
    first.SetDescription(std::string(600, 'x') + " retimed after the cam change");
    for (uint32_t channel = 1; channel <= 31; ++channel)
    {
        filetest::AddSetPoint(first, channel, 35 + channel % 2 * 10, 45 + channel % 2 * 10);
        filetest::AddSetPoint(first, channel, 100, 101);
        filetest::AddSetPoint(first, channel, 102, 103);
    }
    filetest::AddProgram(first);
    CProgram second = filetest::MakeProgram(2, "Second");
    AddManySetPoints(second, 90);
    filetest::AddProgram(second);
    m_report.KeepTextBoxes(true);
    const auto pages = Print();
    ASSERT_GE(pages.size(), 6u);

    std::map<int, std::vector<const CReportPrinter::STextBox*>> onPage;
    for (const CReportPrinter::STextBox& text : m_report.TextBoxes())
        onPage[text.page].push_back(&text);
    ASSERT_EQ(static_cast<int>(onPage.size()), m_report.PageCount());
    for (const auto& [page, texts] : onPage)
    {
        SCOPED_TRACE(testing::Message() << "page " << page);
        for (size_t i = 0; i < texts.size(); ++i)
        {
            for (size_t j = i + 1; j < texts.size(); ++j)
            {
                EXPECT_FALSE(texts[i]->box.intersects(texts[j]->box))
                    << "\"" << texts[i]->text.toStdString() << "\" and \"" << texts[j]->text.toStdString() << "\"";
            }
        }
    }
    // A title stands above its block: on the titled page everything but the path line is below
    // the title.
    const CReportPrinter::STextBox* title = nullptr;
    for (const CReportPrinter::STextBox* text : onPage[2])
        title = text->text == QLatin1String(ReportText::Programs) ? text : title;
    ASSERT_NE(title, nullptr);
    for (const CReportPrinter::STextBox* text : onPage[2])
    {
        if (text != title && text->text != QLatin1String("/plant/line 4/press.zrv"))
            EXPECT_GE(text->box.top(), title->box.bottom()) << text->text.toStdString();
    }
}

TEST_F(ReportPdf, ChartHasTheSameSizeAtEveryResolution)
{
    CProgram program = filetest::MakeProgram(1, "Main");
    filetest::AddSetPoint(program, 3, 10, 20);
    filetest::AddProgram(program);
    SReportOptions options;
    options.systemAttributes = false;
    QSizeF inches[3];
    const int dpis[] = {300, 600, 1200};
    for (int i = 0; i < 3; ++i)
    {
        const auto pages = Print(options, dpis[i]);
        ASSERT_EQ(pages.size(), 2u);
        const QRectF area = m_report.LastChartArea();
        inches[i] = QSizeF(area.width() / dpis[i], area.height() / dpis[i]);
        // It fills the page below its title: most of an A4 page.
        EXPECT_GT(inches[i].height(), 8.0);
        EXPECT_GT(inches[i].width(), 5.0);
    }
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_NEAR(inches[i].width(), inches[0].width(), 0.02);
        EXPECT_NEAR(inches[i].height(), inches[0].height(), 0.02);
    }
}
