// Undo in the real window over what the project file cannot hold: a project read from the DRAXO
// or imported carries dwell types on channels 17 to 32, and undoing and redoing an unrelated edit
// must give back exactly that project. A transfer sends the project and leaves it, its modified
// flag and its history as they were.

#include "DeviceDialogTest.h"
#include "DeviceShellFixture.h"
#include "DlgReadProject.h"
#include "DlgTransfer.h"
#include "TransferSequence.h"
#include "UndoManager.h"
#include "UndoMenu.h"
#include "csv/CsvCommands.h"
#include "print/ExchangeActions.h"
#include "workbook/WorkbookCommands.h"

#include <QAction>
#include <QPushButton>

#include <functional>

using namespace zorve::test;

namespace
{
class UndoProjectValuesTest : public DeviceShellFixture
{
protected:
    void SetUp() override
    {
        DeviceShellFixture::SetUp();
        ExchangeActions::SetFileChooser([this](QWidget*, const ExchangeActions::SFileRequest&)
                                        { return m_chosen; });
        m_menu = m_frame->findChild<CUndoMenu*>();
        ASSERT_NE(m_menu, nullptr);
    }
    void TearDown() override
    {
        ExchangeActions::SetFileChooser(nullptr);
        theApp.m_projectInfo.Reset();
        DeviceShellFixture::TearDown();
    }

    CUndoManager& Undo() const { return *m_menu->Manager(); }

    // The plant name: an edit no list shows and no dwell type depends on, taken as a step the
    // way every menu command's end takes one.
    void EditPlantName(const char* name)
    {
        theApp.m_projectInfo.SetPlant(name);
        SetProjectModified(true);
        Undo().Schedule();
        QApplication::processEvents();
    }

    CUndoMenu* m_menu = nullptr;
    QString m_chosen;
};

// One program whose channels past 16 hold dwell types other than the default, each with a setpoint
// (which is what carries a channel's type to the device and into the files), with values that
// only make sense for their type: an off value of 500 on a 360 scale is a time, never an angle.
void BuildMixedProject()
{
    theApp.ResetProject();
    CProgram program;
    ASSERT_TRUE(program.SetNumber(5));
    ASSERT_TRUE(program.SetName("Mixed"));
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 16));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 19));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 31));
    ASSERT_TRUE(theApp.m_programs.AddProgram(program));
    CProgram* stored = theApp.m_programs.GetAt(0);
    ASSERT_TRUE(stored->AddSetPoint(CSetPoint(3, 10, 20)));
    ASSERT_TRUE(stored->AddSetPoint(CSetPoint(17, 100, 200)));
    ASSERT_TRUE(stored->AddSetPoint(CSetPoint(20, 10, 500)));
    ASSERT_TRUE(stored->AddSetPoint(CSetPoint(32, 5, 900)));
    theApp.m_sysAttr.SetProgramCount(1); // as the device and the files report it
    SetProjectModified(false);
}

bool ClickStart(QWidget* modal)
{
    if (auto* read = qobject_cast<CDlgReadProject*>(modal))
    {
        QTest::mouseClick(read->StartButton(), Qt::LeftButton);
        return true;
    }
    if (auto* transfer = qobject_cast<CDlgTransfer*>(modal))
    {
        QTest::mouseClick(transfer->StartButton(), Qt::LeftButton);
        return true;
    }
    return false;
}

struct SSource
{
    const char* name;
    // Puts the mixed project where the command finds it: the simulator, or a file of `path`.
    std::function<void(const std::string& path)> store;
    const char* extension;
    int command;
};
} // namespace

TEST_F(UndoProjectValuesTest, AReadOrImportedProjectComesBackExactlyAfterAnUnrelatedUndoAndRedo)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UseTcp(sim);
    const std::vector<SSource> sources = {
        {"read from DRAXO",
         [](const std::string&)
         {
             CTransferSequence transfer;
             ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded);
         },
         "", ID_FILE_READ_DRAXO},
        {"CSV import", [](const std::string& path) { ASSERT_TRUE(ExportProjectToCsv(path)); },
         ".csv", ID_IMPORT_CSV},
        {"Excel import",
         [](const std::string& path) { ASSERT_TRUE(ExportProjectToExcel(path, false)); }, ".xlsx",
         ID_IMPORT_EXCEL},
    };
    for (const SSource& source : sources)
    {
        SCOPED_TRACE(source.name);
        BuildMixedProject();
        const CProject mixed = theApp.m_project;
        const std::string path = m_dir.File(std::string("mixed") + source.extension);
        source.store(path);
        m_chosen = QString::fromStdString(path);

        // Something to undo first, so that the history is seen to start again.
        theApp.ResetProject();
        EditPlantName("Old hall");
        ASSERT_TRUE(Undo().CanUndo());
        SetProjectModified(false);
        m_messages.Clear();
        {
            ModalWatcher starter(ClickStart);
            m_frame->OnCommand(source.command);
        }
        QApplication::processEvents();
        const CProject loaded = theApp.m_project;
        ASSERT_EQ(loaded.m_programs.GetCount(), 1) << ::testing::PrintToString(m_messages.All().size());
        const CProgram* program = loaded.m_programs.PeekAt(0);
        ASSERT_EQ(program->GetChannelDwellType(20), DwellAngleOnTimeOff);
        ASSERT_EQ(program->GetChannelDwellType(17), DwellSpeedSwitch);
        EXPECT_EQ(loaded.m_programs, mixed.m_programs);
        EXPECT_EQ(Undo().UndoCount(), 0u);
        EXPECT_EQ(Undo().RedoCount(), 0u);

        EditPlantName("North hall");
        const CProject edited = theApp.m_project;
        ASSERT_EQ(Undo().UndoCount(), 1u);
        m_menu->UndoAction()->trigger();
        EXPECT_TRUE(theApp.m_project == loaded);
        EXPECT_EQ(theApp.m_programs.PeekAt(0)->GetChannelDwellType(20), DwellAngleOnTimeOff);
        m_menu->RedoAction()->trigger();
        EXPECT_TRUE(theApp.m_project == edited);
        EXPECT_EQ(theApp.m_programs.PeekAt(0)->GetChannelDwellType(32), DwellAngleOnTimeOff);
    }
}

TEST_F(UndoProjectValuesTest, ATransferLeavesTheProjectTheFlagAndTheHistoryAlone)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UseTcp(sim);
    // A saved project with one step behind it and one ahead; its program count is stale, as a
    // project built on the PC has it.
    BuildMixedProject();
    theApp.m_sysAttr.SetProgramCount(0);
    Undo().Reset();
    EditPlantName("North hall");
    theApp.m_projectInfo.SetJob("Line 4");
    Undo().Schedule();
    QApplication::processEvents();
    m_menu->UndoAction()->trigger();
    m_saveAnswer = QString::fromStdString(m_dir.File("saved.zrv"));
    m_frame->OnCommand(ID_FILE_SAVE);
    QApplication::processEvents();
    ASSERT_FALSE(theApp.m_bModified);
    ASSERT_EQ(Undo().UndoCount(), 1u);
    ASSERT_EQ(Undo().RedoCount(), 1u);
    // The save has said (and been answered yes) that the file cannot keep the dwell types of
    // channels 17 to 32; the transfer below must add nothing.
    ASSERT_EQ(m_messages.Count(), 1u);
    m_messages.Clear();
    const CProject before = theApp.m_project;

    {
        ModalWatcher starter(ClickStart);
        m_frame->OnCommand(ID_FILE_TRANSFER);
    }
    QApplication::processEvents();
    // Only the transfer's summary.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_NE(m_messages.Last().text.find("1 program transferred"), std::string::npos)
        << m_messages.Last().text;

    EXPECT_TRUE(theApp.m_project == before);
    EXPECT_EQ(theApp.m_sysAttr.GetProgramCount(), 0u);
    EXPECT_FALSE(theApp.m_bModified);
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(Undo().UndoCount(), 1u);
    EXPECT_EQ(Undo().RedoCount(), 1u);
    m_menu->RedoAction()->trigger();
    EXPECT_EQ(theApp.m_projectInfo.GetJob(), "Line 4");
}
