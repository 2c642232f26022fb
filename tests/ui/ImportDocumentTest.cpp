// An imported project replaces the open one as a new document: untitled, so that Save asks where
// to write it, and neither the title nor the report go on naming the file that was open before.

#include "ShellFixture.h"
#include "print/ExchangeActions.h"

#include <QFile>

using namespace zorve::test;

namespace
{
// Takes the main window through one round trip, once for CSV and once for Excel: open a copy of
// the example project, export it, import the result by its menu command, then save. The title, the
// document's path and the files on disk are compared along the way. m_chosen answers the exchange
// dialogs and m_saveAnswer the Save dialog, so each must be set before the command that reads it.
struct SImportCase
{
    const char* name;
    int importCommand;
    const char* file;
    // Must write the format that importCommand reads, since the test imports what this has just
    // exported.
    void (*exporter)(QWidget*);
};

class ImportDocumentTest : public ShellFixture, public ::testing::WithParamInterface<SImportCase>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // m_chosen is read at the time of the call, so one chooser serves as the export's target
        // and then as the import's source.
        ExchangeActions::SetFileChooser([this](QWidget*, const ExchangeActions::SFileRequest&)
                                        { return m_chosen; });
        ExchangeActions::SetFileOpener([](const QString&) { return true; });
    }
    void TearDown() override
    {
        // The chooser captured this fixture, so it must be taken out before the fixture is
        // destroyed.
        ExchangeActions::SetFileChooser(nullptr);
        ExchangeActions::SetFileOpener(nullptr);
        ShellFixture::TearDown();
    }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array rather than a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_chosen;
};

TEST_P(ImportDocumentTest, TheImportedProjectIsUntitledAndSaveAsksWhereToWriteIt)
{
    const SImportCase& c = GetParam();
    const QString previous = QString::fromStdString(m_dir.File("previous.zrv"));
    // Working on a copy keeps the example project itself out of reach of the saves below.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ExampleProject()), previous));
    ASSERT_TRUE(m_frame->OpenFile(previous));
    ASSERT_EQ(m_frame->windowTitle(), "previous.zrv[*] - DRAXO");
    // Read before the import, so that the comparison at the end can show the old file unchanged.
    const QByteArray before = Contents(previous);
    const int programs = theApp.m_programs.GetCount();

    m_chosen = QString::fromStdString(m_dir.File(c.file));
    m_messages.QueueAnswer(IDNO); // the workbook export's "Open it now?"
    c.exporter(m_frame.get());
    ASSERT_TRUE(QFile::exists(m_chosen));
    m_messages.Clear();

    m_frame->OnCommand(c.importCommand);
    ASSERT_EQ(theApp.m_programs.GetCount(), programs);
    // Qt keeps the [*] placeholder for the modified mark in windowTitle(), so it belongs to the
    // expected text.
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
    EXPECT_EQ(m_frame->Document().GetPathName(), "");
    // The report's heading prints this path.
    EXPECT_EQ(theApp.m_strProjectPath, "");

    m_saveAnswer = QString::fromStdString(m_dir.File("imported.zrv"));
    // With no path left to write to, plain Save has to go through the name dialog.
    m_frame->OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_saveAsked, 1) << "Save must ask for a name";
    EXPECT_TRUE(QFile::exists(m_saveAnswer));
    EXPECT_EQ(Contents(previous), before) << "the previous file was written over";
    EXPECT_EQ(m_frame->windowTitle(), "imported.zrv[*] - DRAXO");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportDocumentTest,
    ::testing::Values(SImportCase{"Csv", ID_IMPORT_CSV, "project.csv", &ExchangeActions::ExportCsv},
                      SImportCase{"Excel", ID_IMPORT_EXCEL, "project.xlsx",
                                  &ExchangeActions::ExportExcel}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
