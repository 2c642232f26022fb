// The export and import commands of the desktop program: the file is chosen and opened before
// the project is replaced, Cancel keeps it, and no success note follows a failure.

#include "PrintFixture.h"

#include "TextUtil.h"
#include "csv/CsvTexts.h"
#include "workbook/WorkbookTexts.h"

#include <QFile>

#include <sys/stat.h>

namespace
{
// Runs the export and import commands with the file dialog, the message boxes and the opening of a
// finished workbook replaced by scripted members of the fixture. A test puts the path to choose
// into m_answers, calls the command, then reads m_requests for the dialogs shown, m_opened for the
// workbooks handed on and m_messages for the boxes. Imports also take a callback that plays the
// save question, and its count tells whether the command got that far. Valid files to import are
// made by the export commands themselves.
class ExchangeActionsTest : public PrintFixture
{
protected:
    // Writes a workbook of a one-program project numbered `number` and empties the project.
    QString MakeWorkbook(uint32_t number, const char* name)
    {
        // The export writes whatever theApp holds, so call this on an empty project to get a
        // workbook of one program.
        AddProgram(number, name);
        const QString path = File("source.xlsx");
        m_answers.push_back(path);
        ExchangeActions::ExportExcel(nullptr);
        theApp.ResetProject();
        // Traces of the export are wiped so that later checks see what the import did.
        m_messages.Clear();
        m_requests.clear();
        m_opened.clear();
        return path;
    }
    // Adds up over all imports of a test, so loops set it back to 0 for each case.
    int m_asked = 0;
    bool m_saveAnswer = true;
    std::function<bool()> SaveModified()
    {
        // The callback reads m_saveAnswer when it is called, not when it is made. True lets the
        // import go on, false keeps the project.
        return [this] {
            ++m_asked;
            return m_saveAnswer;
        };
    }
};
} // namespace

TEST_F(ExchangeActionsTest, ImportKeepsTheProjectUntilTheFileIsReadAndTheUserAgrees)
{
    const QString workbook = MakeWorkbook(8, "Eight");
    QFile::copy(workbook, File("copy.xlsx"));
    // Memory holds program 1 and the workbook program 8, so the number found after an import tells
    // which project is in place.
    AddProgram(1, "Mine");
    QFile text(File("broken.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    const struct
    {
        QString answer; // the chosen file; empty = Cancel
        bool save;      // the save question's answer
        bool replaced;
        int asked;
    } cases[] = {
        {QString(), true, false, 0},
        {File("missing.xlsx"), true, false, 0},
        {File("broken.xlsx"), true, false, 0},
        {workbook, false, false, 1},
        {File("copy.xlsx"), true, true, 1},
    };
    // The asked column shows the order of steps: Cancel, a missing file and a broken one end with
    // 0 questions, a readable workbook reaches the question once. The case that replaces the
    // project has to stay last, since those before it expect program 1 to be there still.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer.toStdString());
        m_asked = 0;
        m_saveAnswer = c.save;
        m_messages.Clear();
        m_answers = {c.answer};
        EXPECT_EQ(ExchangeActions::ImportExcel(nullptr, SaveModified()), c.replaced);
        EXPECT_EQ(m_asked, c.asked);
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetNumber(), c.replaced ? 8u : 1u);
    }
    // The messages are cleared in each round, so this is the box of the last case, the one import
    // that succeeded.
    EXPECT_EQ(m_messages.Last().text, WorkbookText::Imported);
    EXPECT_EQ(m_requests.back().title.toStdString(), WorkbookText::ImportDialogTitle);
}

TEST_F(ExchangeActionsTest, FailedImportShowsNoSuccessNote)
{
    // A workbook whose setpoint a fresh project's scale factor refuses.
    AddProgram(5, "Five");
    // The scale factor is raised to 720 before the setpoint is added, so that 700 to 710 is
    // accepted here.
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->SetScaleFactor(720u));
    ASSERT_TRUE(theApp.m_sysAttr.SetScaleFactor(720u));
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->AddSetPoint(CSetPoint(4, 700, 710)));
    m_answers = {File("wide.csv")};
    ExchangeActions::ExportCsv(nullptr);
    ASSERT_TRUE(QFile::exists(File("wide.csv")));
    // Change the scale factor rows to 360, so the setpoint at 700 no longer fits.
    QFile file(File("wide.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // QByteArray::replace changes every match, so no row with this text keeps the old factor.
    bytes.replace("Scale Factor,720", "Scale Factor,360");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    m_messages.Clear();
    m_answers = {File("wide.csv")};
    // True although the setpoint is refused: the project was replaced, and the box alone tells
    // that something is missing.
    EXPECT_TRUE(ExchangeActions::ImportCsv(nullptr, SaveModified()));
    EXPECT_EQ(m_asked, 1);
    ASSERT_GE(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, CsvText::ErrorSetPoints);
    // rfind from position 0 can match only at the start of the text, so this checks that no box
    // begins with the success wording, whatever follows it.
    for (const auto& shown : m_messages.All())
        EXPECT_NE(shown.text.rfind("Successfully", 0), 0u) << shown.text;
}

TEST_F(ExchangeActionsTest, ExportOffersToOpenTheWorkbook)
{
    // The project is still empty, so this path is not used; the next assignment to m_answers
    // discards it.
    m_answers = {File("never.xlsx")};
    ExchangeActions::ExportExcel(nullptr);
    EXPECT_EQ(m_messages.Last().text, CsvText::NothingToExport);
    EXPECT_TRUE(m_requests.empty()); // refused before any file dialog

    AddProgram(1, "Main");
    m_messages.QueueAnswer(IDNO);
    m_answers = {File("first")}; // no suffix: ".xlsx" is added
    ExchangeActions::ExportExcel(nullptr);
    EXPECT_TRUE(QFile::exists(File("first.xlsx")));
    // A yes/no box as the last message means that the offer to open the workbook also serves as
    // the success note.
    EXPECT_EQ(m_messages.Last().flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_NE(m_messages.Last().text.find("first.xlsx"), std::string::npos);
    EXPECT_TRUE(m_opened.empty());

    m_messages.QueueAnswer(IDYES);
    m_answers = {File("second.xlsx")};
    ExchangeActions::ExportExcel(nullptr);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], File("second.xlsx"));
    EXPECT_EQ(m_messages.Last().flags & MB_TYPEMASK, MB_YESNO); // nothing after the question

    // No program to open it: a box says so and where the workbook is.
    m_bOpens = false;
    m_messages.QueueAnswer(IDYES);
    m_answers = {File("third.xlsx")};
    ExchangeActions::ExportExcel(nullptr);
    // The attempt is recorded even when it fails, so the count goes from 1 to 2 and the warning
    // follows it.
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_messages.Last().text,
              StrFormat(WorkbookText::NoProgramToOpen, File("third.xlsx").toLocal8Bit().constData()));
    EXPECT_EQ(m_messages.Last().flags & MB_ICONMASK, MB_ICONWARNING);

    // A failed export asks nothing.
    m_messages.Clear();
    // The folder does not exist, so the write fails. No answer is queued because no question is
    // expected, just the one error box.
    m_answers = {File("no/such/folder.xlsx")};
    ExchangeActions::ExportExcel(nullptr);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text.rfind("Unable to write ", 0), 0u);
}

TEST_F(ExchangeActionsTest, CsvCommandsAskForTheirFileFirst)
{
    AddProgram(1, "Main");
    m_answers = {File("out")};
    ExchangeActions::ExportCsv(nullptr);
    // The chosen name had no suffix and ".csv" was added, as the workbook export does with its
    // own.
    ASSERT_TRUE(QFile::exists(File("out.csv")));
    EXPECT_EQ(m_requests.back().title.toStdString(), CsvText::ExportDialogTitle);

    m_answers = {File("absent.csv")};
    EXPECT_FALSE(ExchangeActions::ImportCsv(nullptr, SaveModified()));
    // The file could not be opened, so the command stopped before the save question and program 1
    // is still there.
    EXPECT_EQ(m_asked, 0);
    EXPECT_EQ(m_messages.Last().text.rfind(CsvText::UnableToOpen, 0), 0u);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);

    m_answers = {File("out.csv")};
    EXPECT_TRUE(ExchangeActions::ImportCsv(nullptr, SaveModified()));
    // One question over both imports: the absent file added none.
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(m_messages.Last().text, CsvText::Imported);
}

TEST_F(ExchangeActionsTest, CsvImportKeepsTheProjectUntilTheFileHoldsOneAndTheUserAgrees)
{
    AddProgram(8, "Eight");
    m_answers = {File("eight.csv")};
    ExchangeActions::ExportCsv(nullptr);
    ASSERT_TRUE(QFile::exists(File("eight.csv")));
    QFile::copy(File("eight.csv"), File("copy.csv"));
    // Program 8 now exists only in the files and program 1 in memory, so the number shows which of
    // them survived each case.
    theApp.ResetProject();
    AddProgram(1, "Mine");
    QFile noise(File("noise.csv"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // Readable text that holds no project, so opening the file is not enough to reach the save
    // question.
    noise.write("just some words\nand more\n");
    noise.close();
    // A pipe nobody writes to must read as empty rather than hang the window.
    ASSERT_EQ(mkfifo(File("pipe.csv").toLocal8Bit().constData(), 0600), 0);
    const struct
    {
        QString answer; // the chosen file; empty = Cancel
        bool save;      // the save question's answer
        bool replaced;
        int asked;
    } cases[] = {
        {QString(), true, false, 0},      {File("missing.csv"), true, false, 0},
        {File("noise.csv"), true, false, 0}, {File("pipe.csv"), true, false, 0},
        {File("eight.csv"), false, false, 1}, {File("copy.csv"), true, true, 1},
    };
    // Four cases stop before the question: Cancel, the missing file, the noise and the pipe. As
    // with the workbooks, the replacing case comes last because the others count on program 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer.toStdString());
        m_asked = 0;
        m_saveAnswer = c.save;
        m_answers = {c.answer};
        EXPECT_EQ(ExchangeActions::ImportCsv(nullptr, SaveModified()), c.replaced);
        EXPECT_EQ(m_asked, c.asked);
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetNumber(), c.replaced ? 8u : 1u);
    }
}
