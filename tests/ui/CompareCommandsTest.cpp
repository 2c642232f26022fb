// Utilities > Compare with DRAXO... and Compare with File... from the main window: the other
// project is read apart, the open one stays as it was (programs, modified flag, clipboards,
// selected program), and the window shows the differences; a file that cannot be compared says so.

#include "DeviceDialogTest.h"
#include "DlgReadProject.h"
#include "DeviceShellFixture.h"
#include "TransferSequence.h"
#include "ViewProgram.h"
#include "compare/CompareTexts.h"
#include "compare/CompareTree.h"
#include "compare/DlgCompare.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

#include <fstream>

using namespace zorve::test;

namespace
{
class CompareCommandsTest : public DeviceShellFixture
{
protected:
    // The top-level rows of the compare window and the children of each, "group: child".
    static std::vector<std::string> TreeRows(CDlgCompare& dialog)
    {
        std::vector<std::string> rows;
        QStandardItem* root = dialog.Model()->invisibleRootItem();
        for (int r = 0; r < root->rowCount(); ++r)
        {
            QStandardItem* group = root->child(r);
            for (int c = 0; c < group->rowCount(); ++c)
                rows.push_back(group->text().toStdString() + ": " +
                               group->child(c)->text().toStdString());
        }
        return rows;
    }

    // Answers the read window with Start and keeps the rows of the compare window.
    std::function<bool(QWidget*)> Answer()
    {
        return [this](QWidget* modal)
        {
            if (auto* read = qobject_cast<CDlgReadProject*>(modal))
            {
                m_readTitle = read->windowTitle();
                if (auto* note = read->findChild<QLabel*>(QStringLiteral("readPurpose"));
                    note != nullptr && note->isVisible())
                    m_readNote = note->text();
                QTest::mouseClick(read->StartButton(), Qt::LeftButton);
                return true;
            }
            if (auto* compare = qobject_cast<CDlgCompare*>(modal))
            {
                m_rows = TreeRows(*compare);
                m_shownCompare = true;
                compare->accept();
                return true;
            }
            return false;
        };
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : m_messages.All())
            texts.push_back(box.text);
        return texts;
    }

    std::vector<std::string> m_rows;
    bool m_shownCompare = false;
    QString m_readTitle;
    QString m_readNote;
};
} // namespace

TEST_F(CompareCommandsTest, TheDevicesProjectAgainstTheOpenOneLeavesTheOpenOneAsItWas)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UseTcp(sim);
    BuildProject();
    CTransferSequence preload;
    ASSERT_EQ(preload.Run(), ESequenceResult::Succeeded);

    // The open project: the device's with one program fewer and one changed, edited, something
    // on the clipboard and a program selected.
    ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(42)));
    CProgram* changed = theApp.m_programs.GetAt(theApp.m_programs.FindIndex(40));
    ASSERT_TRUE(changed->SetScaleFactor(720));
    m_frame->RefreshProgramView();
    SetProjectModified(true);
    CProgram clip;
    ASSERT_TRUE(clip.SetNumber(88));
    theApp.m_clipPrograms.AppendCopy(clip);
    ASSERT_TRUE(m_frame->SelectProgram(40));
    const std::vector<std::uint8_t> open = ProjectBytes();
    m_messages.Clear();

    ModalWatcher answer(Answer());
    m_frame->OnCommand(ID_COMPARE_DEVICE);
    ASSERT_TRUE(m_shownCompare) << ::testing::PrintToString(m_messages.Count());
    // The read says it is for the compare and that the open project stays.
    EXPECT_EQ(m_readTitle, CompareText::ReadTitle);
    EXPECT_EQ(m_readNote, CompareText::ReadNote);
    EXPECT_EQ(m_rows, (std::vector<std::string>{"Programs only in DRAXO: Program 42 \"u\"",
                                                "Changed programs: Program 40 \"t\""}));
    EXPECT_EQ(ProjectBytes(), open);
    EXPECT_EQ(theApp.m_bModified, 1);
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_EQ(theApp.m_clipPrograms.GetCount(), 1);
    const CProgram* selected = theApp.m_programs.PeekAt(m_frame->GetSelectedProgramRow());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetNumber(), 40u);
}

TEST_F(CompareCommandsTest, AFileAgainstTheOpenProjectAndAFileThatCannotBeCompared)
{
    BuildProject();
    const std::vector<std::uint8_t> bytes = ProjectBytes();
    const std::string good = m_dir.File("other.zrv");
    {
        std::ofstream out(good, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const std::string cut = m_dir.File("cut.zrv");
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size() / 2));
    }
    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9));
    const std::vector<std::uint8_t> open = ProjectBytes();
    m_messages.Clear();

    ModalWatcher answer(Answer());
    m_openAnswer = QString::fromStdString(good);
    m_frame->OnCommand(ID_COMPARE_FILE);
    ASSERT_TRUE(m_shownCompare);
    EXPECT_EQ(m_rows, std::vector<std::string>{"System Attributes: Minimum RPM"});
    EXPECT_TRUE(m_messages.All().empty());

    for (const std::string& path : {cut, m_dir.File("missing.zrv")})
    {
        SCOPED_TRACE(path);
        m_shownCompare = false;
        m_messages.Clear();
        m_openAnswer = QString::fromStdString(path);
        m_frame->OnCommand(ID_COMPARE_FILE);
        EXPECT_FALSE(m_shownCompare);
        ASSERT_EQ(m_messages.Count(), 1u) << ::testing::PrintToString(Texts());
        EXPECT_NE(m_messages.Last().text.find(path.substr(path.rfind('/') + 1)), std::string::npos)
            << m_messages.Last().text;
    }
    EXPECT_EQ(ProjectBytes(), open);
}
