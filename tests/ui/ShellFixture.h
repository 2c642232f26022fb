#pragma once
// A main window over a fresh project, with the message boxes answered from a script, the
// settings in a private file and the file dialogs answered by the test.

#include "MainFrame.h"
#include "ModifiedFlag.h"
#include "QSettingsProfileStore.h"
#include "ScriptedMessageService.h"
#include "ShellCommands.h"
#include "TempDir.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zorve::test
{

// The example project shipped with the program.
inline std::string ExampleProject()
{
    return std::string(ZORVE_SOURCE_DIR) + "/resources/examples/example.zrv";
}

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        theApp.ResetProject();
        theApp.m_projectInfo.Reset();
        theApp.m_strProjectFolder = m_dir.Path() + "/";
        m_store = std::make_unique<CQSettingsProfileStore>(m_dir.File("settings.conf"));
        theApp.SetProfileStore(m_store.get());
        theApp.SetMessageService(&m_messages);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SetOpenChooser([this](const QString&, const QString&) { return m_openAnswer; });
        m_frame->SetSaveChooser(
            [this](const QString&, const QString&)
            {
                ++m_saveAsked;
                return m_saveAnswer;
            });
    }

    void TearDown() override
    {
        m_frame.reset();
        theApp.SetMessageService(nullptr);
        theApp.SetProfileStore(nullptr);
        theApp.ResetProject();
    }

    // A project with one program, marked modified, as an edit would leave it.
    static void MakeModifiedProject()
    {
        CProgram program;
        program.SetNumber(7);
        program.SetName("Edited");
        ASSERT_TRUE(theApp.m_programs.AddProgram(program));
        SetProjectModified(true);
    }

    CTempDir m_dir;
    std::unique_ptr<CQSettingsProfileStore> m_store;
    CScriptedMessageService m_messages;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_openAnswer;
    QString m_saveAnswer;
    int m_saveAsked = 0;
};

// Closes every modal dialog that opens while it lives and remembers their object names, so a
// command that opens one runs to its end.
class ModalCloser
{
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (modal == nullptr || modal->objectName() == "busyWindow")
                                 return;
                             m_seen.push_back(
                                 modal->objectName().isEmpty()
                                     ? QString::fromLatin1(modal->metaObject()->className())
                                     : modal->objectName());
                             if (auto* dialog = qobject_cast<QDialog*>(modal))
                                 dialog->reject();
                             else
                                 modal->close();
                         });
        m_timer.start();
    }
    const std::vector<QString>& Seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::vector<QString> m_seen;
};

} // namespace zorve::test
